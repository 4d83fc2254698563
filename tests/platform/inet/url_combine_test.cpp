#include "platform/inet/url_combine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CombineCase {
    const char* reference;
    const char* expected;
};

void ExpectCombined(const char* base, const CombineCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        std::string result;
        ASSERT_TRUE(platform::CombineUrl(base, cases[i].reference, &result)) << cases[i].reference;
        EXPECT_EQ(cases[i].expected, result) << cases[i].reference;
    }
}

constexpr const char* kRfcBase = "http://a/b/c/d;p?q";

// RFC 3986 section 5.4.1.
TEST(CombineUrl, ResolvesTheNormalExamples) {
    const CombineCase cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
    };
    ExpectCombined(kRfcBase, cases, std::size(cases));
}

// RFC 3986 section 5.4.2.
TEST(CombineUrl, ResolvesTheAbnormalExamples) {
    const CombineCase cases[] = {
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    ExpectCombined(kRfcBase, cases, std::size(cases));
}

TEST(CombineUrl, KeepsUnsafeCharactersAndEscapesAsTheyAre) {
    const CombineCase cases[] = {
        {"my file.jpg", "http://h/dir/my file.jpg"},
        {"a%20b/../c%2Fd", "http://h/dir/c%2Fd"},
        {"x?q=<a b>", "http://h/dir/x?q=<a b>"},
    };
    ExpectCombined("http://h/dir/page.htm", cases, std::size(cases));
}

TEST(CombineUrl, MergesIntoABaseWithoutPath) {
    const CombineCase cases[] = {
        {"x", "http://h/x"},
        {"../x", "http://h/x"},
        {"https://o/./p/../q", "https://o/q"},
    };
    ExpectCombined("http://h", cases, std::size(cases));
}

TEST(CombineUrl, GivesHttpAddressesWithoutPathTheRootPath) {
    const CombineCase cases[] = {
        {"http://host:8080", "http://host:8080/"},
        {"http://host?q=1", "http://host/?q=1"},
        {"HTTPS://host#top", "HTTPS://host/#top"},
        {"//other", "http://other/"},
        {"?q=2", "http://h/?q=2"},
        {"ftp://host", "ftp://host"},
        {"news:group", "news:group"},
    };
    ExpectCombined("http://h", cases, std::size(cases));
}

// A reference of no path gives the base's path in its normal form.
TEST(CombineUrl, AReferenceWithoutPathGivesTheBaseWithoutDotSegments) {
    const struct {
        const char* base;
        const char* reference;
        const char* expected;
    } cases[] = {
        {"http://h/a/./b/../c.htm#top", "", "http://h/a/c.htm"},
        {"http://h/a/..", "", "http://h/"},
        {"http://h/./", "", "http://h/"},
        {"http://h/../../x?q", "", "http://h/x?q"},
        {"http://h/a/../b?q#f", "?r", "http://h/b?r"},
        {"http://h/a/./b?q", "#s", "http://h/a/b?q#s"},
        {"file:///home/u/./v/../w.htm", "", "file:///home/u/w.htm"},
    };
    for (const auto& c : cases) {
        std::string result;
        ASSERT_TRUE(platform::CombineUrl(c.base, c.reference, &result)) << c.base;
        EXPECT_EQ(result, c.expected) << c.base << " + \"" << c.reference << "\"";
    }
}

// A path that starts with "//" in an address without an authority is written after "/.", so
// that the address is read back with the same path and no authority.
TEST(CombineUrl, PutsDotBeforeAPathOfTwoSlashesWithoutAuthority) {
    const struct {
        const char* base;
        const char* reference;
        const char* expected;
    } cases[] = {
        {"https:.///t", "", "https:/.//t"},     {"https:/.//t", "", "https:/.//t"},
        {"x:/a", "..//b", "x:/.//b"},           {"x:/a", "x:/./..//b?q", "x:/.//b?q"},
        {"http://h/a", "..//b", "http://h//b"},
    };
    for (const auto& c : cases) {
        std::string result;
        ASSERT_TRUE(platform::CombineUrl(c.base, c.reference, &result)) << c.base;
        EXPECT_EQ(result, c.expected) << c.base << " + \"" << c.reference << "\"";
    }
}

TEST(CombineUrl, FailsWithoutABaseScheme) {
    std::string result = "unchanged";
    EXPECT_FALSE(platform::CombineUrl("", "/x", &result));
    EXPECT_FALSE(platform::CombineUrl("/home/u/page.htm", "x", &result));
    EXPECT_EQ("unchanged", result);
}

}  // namespace
