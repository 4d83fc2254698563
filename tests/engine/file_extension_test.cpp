#include "engine/util/file_extension.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {

namespace {

TEST(FileExtension, IsTheTextAfterTheLastDot) {
    struct Case {
        const char* name;
        const char* extension;  // none when the name has no extension
    } cases[] = {
        {"photo.jpg", "jpg"},
        {"archive.tar.gz", "gz"},
        {"http://host.com/", "com/"},
        {"http://h/a.php?x=1", "php?x=1"},
        {"trailing.", ""},
        {"noextension", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const char* got = GetFileExtension(c.name);
        if (c.extension == nullptr) {
            EXPECT_EQ(nullptr, got) << c.name;
        } else {
            ASSERT_NE(nullptr, got) << c.name;
            EXPECT_EQ(std::string(c.extension), got) << c.name;
        }
    }
    EXPECT_EQ(nullptr, GetFileExtension(nullptr));
}

}  // namespace

}  // namespace engine
