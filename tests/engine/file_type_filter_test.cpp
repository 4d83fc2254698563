#include "engine/crawl/file_type_filter.h"

#include <gtest/gtest.h>

namespace engine {

namespace {

TEST(FileTypeFilter, PictureExtensionsAddTheirKinds) {
    struct Case {
        const char* ext;
        const char* joined;
        int kind;  // 0 for none
    } cases[] = {
        {"jpeg", "jpeg jpg", 2}, {"jpg", "jpeg jpg", 2}, {"gif", "gif", 3}, {"png", "png", 4},
        {"bmp", "bmp", 5},       {"JPG", "JPG", 0},      {"zip", "zip", 0},
    };
    for (const Case& c : cases) {
        FileTypeFilterC filter;
        filter.AddExtension(c.ext);
        EXPECT_EQ(c.joined, filter.Join()) << c.ext;
        for (int kind = 2; kind <= 5; ++kind) {
            EXPECT_EQ(kind == c.kind, filter.ContainsKind(kind)) << c.ext << " kind " << kind;
        }
    }
}

TEST(FileTypeFilter, ContainsExtensionIgnoresAsciiCase) {
    FileTypeFilterC filter;
    filter.AddExtension("JPG");
    EXPECT_TRUE(filter.ContainsExtension("Jpg"));
    EXPECT_TRUE(filter.ContainsExtension("jpg"));
    EXPECT_FALSE(filter.ContainsKind(2));
    EXPECT_FALSE(filter.ContainsExtension("jpeg"));
    EXPECT_FALSE(filter.ContainsExtension(nullptr));
}

TEST(FileTypeFilter, SetFromStringSplitsAtEverySingleBlank) {
    FileTypeFilterC filter;
    filter.AddExtension("old");
    filter.SetFromString("gif  png");
    EXPECT_EQ(" gif png", filter.Join());
    EXPECT_TRUE(filter.ContainsExtension(""));
    EXPECT_FALSE(filter.ContainsExtension("old"));
    filter.SetFromString("gif ");
    EXPECT_EQ("gif", filter.Join());
    filter.SetFromString("");
    EXPECT_EQ("", filter.Join());
}

TEST(FileTypeFilter, SetTypesStopsAtTheFirstEmptyString) {
    FileTypeFilterC filter;
    filter.AddExtension("old");
    filter.SetTypes({"png", "jpg", "", "gif"});
    EXPECT_EQ("jpeg jpg png", filter.Join());
    EXPECT_FALSE(filter.ContainsKind(3));
    filter.Clear();
    EXPECT_EQ("", filter.Join());
    EXPECT_FALSE(filter.ContainsKind(2));
}

TEST(FileTypeFilter, EqualityComparesExtensionsOnly) {
    FileTypeFilterC a;
    a.SetFromString("gif png");
    FileTypeFilterC b;
    b.SetFromString("png gif");
    EXPECT_TRUE(a == b);
    b.AddExtension("GIF");
    EXPECT_FALSE(a == b);
}

}  // namespace

}  // namespace engine
