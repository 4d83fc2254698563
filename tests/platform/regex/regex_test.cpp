#include "platform/regex/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::RegexC;
using platform::RegexErrorC;
using platform::RegexMatchC;
using platform::RegexResult;

// Every match of the pattern in the text, found by searching again from each match's end.
std::vector<std::pair<size_t, size_t>> AllMatches(const RegexC& regex, std::string_view text) {
    std::vector<std::pair<size_t, size_t>> found;
    RegexMatchC match;
    RegexResult result = regex.Search(text, 0, &match);
    while (result == RegexResult::kFound) {
        found.emplace_back(match.start, match.end);
        result = regex.SearchNext(text, match, &match);
    }
    EXPECT_EQ(RegexResult::kNotFound, result);
    return found;
}

TEST(Regex, SearchFindsTheLeftmostMatch) {
    RegexC regex("b+");
    RegexMatchC match;
    ASSERT_EQ(RegexResult::kFound, regex.Search("aabbbcbb", 0, &match));
    EXPECT_EQ(2u, match.start);
    EXPECT_EQ(5u, match.end);
    ASSERT_EQ(RegexResult::kFound, regex.Search("aabbbcbb", 5, &match));
    EXPECT_EQ(6u, match.start);
    EXPECT_EQ(RegexResult::kNotFound, regex.Search("aabbbcbb", 9, &match));
}

TEST(Regex, CaselessFlagFoldsAsciiAndOtherLetters) {
    RegexMatchC match;
    EXPECT_EQ(RegexResult::kNotFound, RegexC("JPG").Search("a.jpg", 0, &match));
    EXPECT_EQ(RegexResult::kFound, RegexC("JPG", {.caseless = true}).Search("a.jpg", 0, &match));
    EXPECT_EQ(RegexResult::kFound,
              RegexC("CAF\xc3\x89", {.caseless = true}).Search("caf\xc3\xa9", 0, &match));
}

TEST(Regex, PositionsAreBytesAndInvalidUtf8InTheTextIsPassedOver) {
    RegexMatchC match;
    ASSERT_EQ(RegexResult::kFound, RegexC("b.").Search("\xff\xc3\xa9"
                                                       "b\xc3\xa9",
                                                       0, &match));
    EXPECT_EQ(3u, match.start);
    EXPECT_EQ(6u, match.end);  // "." took the two bytes of one character
}

TEST(Regex, SearchNextWalksEveryMatchAndMovesOnAfterEmptyOnes) {
    EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{1, 2}, {3, 5}, {6, 9}}),
              AllMatches(RegexC("\\d+"), "a1b22c333"));
    // As in Perl: an empty match, then the "x" at the same place, then empty matches after.
    EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 2}, {2, 2}, {3, 3}}),
              AllMatches(RegexC("x*"), "axb"));
    EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{0, 0}}), AllMatches(RegexC(""), ""));
}

TEST(Regex, MalformedPatternThrowsWithMessageAndOffset) {
    struct Case {
        const char* pattern;
        size_t offset;
    } cases[] = {{"a(b", 3}, {"[a", 2}, {"*a", 0}, {"ok\xff", 2}};
    for (const Case& c : cases) {
        try {
            RegexC regex(c.pattern);
            ADD_FAILURE() << c.pattern << " compiled";
        } catch (const RegexErrorC& error) {
            EXPECT_STRNE("", error.what()) << c.pattern;
            EXPECT_EQ(c.offset, error.GetOffset()) << c.pattern;
        }
    }
    try {
        RegexC regex("a(b");
    } catch (const RegexErrorC& error) {
        EXPECT_STREQ("missing closing parenthesis", error.what());
    }
}

TEST(Regex, LimitHitIsReportedApartFromNoMatch) {
    // Nested repetition backtracks through every split of the run of "a"s before it fails.
    const std::string text = std::string(30, 'a') + "!";
    RegexMatchC match;
    EXPECT_EQ(RegexResult::kLimitHit,
              RegexC("(a+)+$", {.matchLimit = 10000}).Search(text, 0, &match));
    EXPECT_EQ(RegexResult::kLimitHit, RegexC("(a+)+$", {.depthLimit = 10}).Search(text, 0, &match));
    // The same patterns within their limits.
    EXPECT_EQ(RegexResult::kNotFound,
              RegexC("(a+)+$", {.matchLimit = 10000}).Search("aaa!", 0, &match));
    EXPECT_EQ(RegexResult::kFound, RegexC("(a+)+$", {.depthLimit = 10}).Search("aaa", 0, &match));
}

}  // namespace
