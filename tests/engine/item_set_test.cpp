/*
 * Tests the set of download items held by pointer. Add and Remove report whether the set changed.
 * GetFirst and GetNext walk a cursor that ends with null. GetItems returns a vector that later
 * removals leave alone. Every item comes from the fixture, which owns it, so the pointers stay
 * valid for the whole test.
 */
#include "engine/crawl/item_set.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/crawl/download_item.h"
#include "tests/engine/crawl_fakes.h"

namespace engine {

namespace {

class ItemSetTest : public testing::Test {
protected:
    // Builds an anchor-kind item for the address on the fake crawler and keeps ownership in
    // items_, so the raw pointer given to the set outlives every call in the test.
    DownloadItemC* Make(const char* address) {
        items_.push_back(
            std::make_unique<DownloadItemC>(crawler_.get(), address, nullptr, LinkKind::kAnchor));
        return items_.back().get();
    }

    std::unique_ptr<CrawlerC> crawler_ = crawl_fakes::MakeCrawler();
    std::vector<std::unique_ptr<DownloadItemC>> items_;
};

TEST_F(ItemSetTest, HoldsEachItemOnceAndEnumeratesAll) {
    ItemSetC set;
    DownloadItemC* a = Make("http://h/a");
    DownloadItemC* b = Make("http://h/b");
    EXPECT_TRUE(set.Add(a));
    EXPECT_FALSE(set.Add(a));
    EXPECT_TRUE(set.Add(b));
    EXPECT_EQ(set.GetCount(), 2);
    std::set<DownloadItemI*> seen;
    // The items go into a std::set so that the check does not depend on the order GetNext gives
    // them.
    for (DownloadItemI* item = set.GetFirst(); item != nullptr; item = set.GetNext()) {
        seen.insert(item);
    }
    EXPECT_EQ(seen, (std::set<DownloadItemI*>{a, b}));
    // Once the walk has returned null, a further GetNext still returns null.
    EXPECT_EQ(set.GetNext(), nullptr);
    EXPECT_TRUE(set.Remove(a));
    EXPECT_FALSE(set.Remove(a));
    EXPECT_EQ(set.GetFirst(), b);
}

TEST_F(ItemSetTest, EnumerationSurvivesRemovalOfTheItemsAroundTheCursor) {
    ItemSetC set;
    for (const char* address : {"http://h/1", "http://h/2", "http://h/3", "http://h/4"}) {
        set.Add(Make(address));
    }
    // The test takes GetItems to be in enumeration order: order[0] is what GetFirst gives, and
    // order[2] comes next once order[1] is gone.
    std::vector<DownloadItemC*> order = set.GetItems();
    EXPECT_EQ(set.GetFirst(), order[0]);
    set.Remove(order[0]);  // the item just given
    set.Remove(order[1]);  // the item to be given next
    // Removing both the item just given and the one due next must not end the walk; it goes on to
    // order[2].
    EXPECT_EQ(set.GetNext(), order[2]);
    EXPECT_EQ(set.GetNext(), order[3]);
    EXPECT_EQ(set.GetNext(), nullptr);
    // A snapshot is not touched by later changes.
    set.Remove(order[2]);
    EXPECT_EQ(order.size(), 4u);
}

}  // namespace

}  // namespace engine
