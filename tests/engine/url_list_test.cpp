/*
 * Checks that UrlListC starts with room for 1024 entries and doubles to 2048 only when the 1025th
 * is added. ForEach visits entries in the order they were added, seen through paths "0" to "1024".
 */
#include "engine/crawl/url_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {

namespace {

TEST(UrlList, DoublesItsRoomAtThe1025thEntryAndKeepsTheOrder) {
    UrlListC list;
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(1024, list.GetCapacity());
    for (int i = 0; i < 1024; ++i) {
        list.Add("http://h/" + std::to_string(i));
    }
    EXPECT_EQ(1024, list.GetCapacity());
    list.Add("http://h/1024");
    EXPECT_EQ(2048, list.GetCapacity());
    EXPECT_EQ(1025, list.GetCount());

    std::vector<std::string> paths;
    list.ForEach([&paths](const UrlC& url) { paths.emplace_back(url.GetPath()); });
    ASSERT_EQ(1025u, paths.size());
    for (int i = 0; i < 1025; ++i) {
        EXPECT_EQ(std::to_string(i), paths[i]);
    }
}

}  // namespace

}  // namespace engine
