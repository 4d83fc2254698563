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

// A work limit that every ordinary search below stays within.
constexpr uint64_t kAmpleWork = uint64_t{1} << 40;

// A text of `size` bytes: words, a multi-byte letter and a line break at irregular spacing,
// so that searches in windows meet matches, characters and lines cut at every place.
std::string Prose(size_t size) {
    static const char* const words[] = {
        "alpha ", "beta\n",      "caf\xc3\xa9 ", "x@y.org ", "<a href=\"/p.jpg\">",
        "12345 ", "\xe2\x82\xac"};
    std::string text;
    for (size_t i = 0; text.size() < size; ++i) {
        text += words[(i * 7 + i / 3) % std::size(words)];
    }
    return text;
}

TEST(Regex, SearchWithinWorkLimitFindsTheSameMatches) {
    const std::string prose = Prose(5000);
    const std::string longLine = "<" + std::string(3000, 'z') + ">" + prose;
    struct Case {
        const char* pattern;
        const std::string* text;
    } cases[] = {
        {"alpha", &prose},
        {"\\w+@\\w+\\.org", &prose},
        {"caf\xc3\xa9|\xe2\x82\xac", &prose},
        {"^beta|beta$", &prose},
        {"(?m)^\\w+$", &prose},
        {"\\bx\\b", &prose},
        {"(?<=12)3(?=45)", &prose},
        {"x*", &prose},
        {"[^\\n]{40,}", &prose},
        {"<[^>]*>", &longLine},
        {".*", &longLine},
        {"z+>", &longLine},
        {"(?s).+\\z", &prose},
        {"\\.JPG\"", &prose},
        {"(?:\\w|\\s)+\\.org", &prose},
        {"nowhere", &prose},
    };
    for (const Case& c : cases) {
        const RegexC plain(c.pattern, {.caseless = true});
        const RegexC limited(c.pattern, {.caseless = true, .workLimit = kAmpleWork});
        EXPECT_EQ(AllMatches(plain, *c.text), AllMatches(limited, *c.text)) << c.pattern;
    }
}

TEST(Regex, SearchThatFailsSlowlyAtEveryPositionGivesUpAtTheWorkLimit) {
    // Each start position scans the rest of the run before it fails: the square of the text.
    const std::string letters(200000, 'q');
    const std::string run = std::string(200000, 'a') + "!b@";
    // Each start position backtracks through a few thousand ways, all within the match limit.
    const std::string shortRun = std::string(20000, 'a') + "!b@";
    struct Case {
        const char* pattern;
        const std::string* text;
    } cases[] = {{"\\w+@", &run},     {"[a-z]++@", &run},
                 {"(a|aa)+b", &run},  {"(a|aa){1,12}b", &shortRun},
                 {"a(?=a*!c)", &run}, {"(?>\\w+)\\s", &letters}};
    for (const Case& c : cases) {
        RegexMatchC match;
        // A bound on the work of a few searches over the whole text, far below its square.
        EXPECT_EQ(
            RegexResult::kLimitHit,
            RegexC(c.pattern, {.workLimit = 1000 * c.text->size()}).Search(*c.text, 0, &match))
            << c.pattern;
    }
    // The same bound lets an ordinary search through the whole text, and a long match; a
    // text without a byte that every match needs is passed over at once.
    RegexMatchC match;
    EXPECT_EQ(RegexResult::kNotFound,
              RegexC("\\w+@", {.workLimit = 1000 * letters.size()}).Search(letters, 0, &match));
    ASSERT_EQ(RegexResult::kFound,
              RegexC("a+!b", {.workLimit = 1000 * run.size()}).Search(run, 0, &match));
    EXPECT_EQ(0u, match.start);
    EXPECT_EQ(run.size() - 1, match.end);
    EXPECT_EQ(RegexResult::kNotFound,
              RegexC("ab", {.workLimit = 1000 * run.size()}).Search(run, 0, &match));
}

}  // namespace
