// Finding where many texts occur in one text.
#include "engine/pages/text_occurrences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {

namespace {

// Each case gives a text, its patterns and, for each pattern, the start offsets of all its
// occurrences in increasing order, overlapping ones included; "aa" in "aaaa" starts at 0, 1 and 2.
// An empty pattern, or one longer than the text, finds nothing.
TEST(FindOccurrencesTest, FindsEveryOccurrenceOfEveryPattern) {
    struct CaseC {
        std::u32string text;
        std::vector<std::u32string> patterns;
        std::vector<std::vector<size_t>> found;
    };
    // Offsets count char32_t units, so each emoji is one place: in "été 😀x😀" the emoji sit at 4
    // and 6, and "té" starts at 1.
    const CaseC cases[] = {
        {U"a.com/x a.com a.com/x",
         {U"a.com/x", U"a.com", U"b.com", U"x"},
         {{0, 14}, {0, 8, 14}, {}, {6, 20}}},
        {U"aaaa", {U"aa", U"aaaa", U"aaaaa", U""}, {{0, 1, 2}, {0}, {}, {}}},
        {U"", {U"a"}, {{}}},
        {U"\u00e9t\u00e9 \U0001F600x\U0001F600", {U"\U0001F600", U"t\u00e9"}, {{4, 6}, {1}}},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(FindOccurrences(c.text, c.patterns), c.found);
    }
}

TEST(FindOccurrencesTest, ManyPatternsOfOneLength) {
    std::u32string text;
    std::vector<std::u32string> patterns;
    // Patterns "aaa" to "zzz" all have length 3 and are laid out with a space after each, so
    // pattern i starts at 4 * i.
    for (char32_t c = U'a'; c <= U'z'; ++c) {
        patterns.push_back(std::u32string(3, c));
        text += std::u32string(3, c) + U" ";
    }
    const auto found = FindOccurrences(text, patterns);
    for (size_t i = 0; i < patterns.size(); ++i) {
        EXPECT_EQ(found[i], std::vector<size_t>{4 * i}) << i;
    }
}

}  // namespace

}  // namespace engine
