// The address scanner: the matches of the address pattern's regular expression, found in one
// pass whatever the text holds.
#include "engine/pages/text_url_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regex/regex.h"

namespace engine {

namespace {

std::vector<std::string> Scan(std::string_view text) {
    std::vector<std::string> matches;
    TextUrlScannerC scanner(text);
    while (const std::optional<std::string_view> match = scanner.FindNext()) {
        matches.emplace_back(*match);
    }
    return matches;
}

// What a regular expression search finds, the way the scanner reads the pattern.
std::vector<std::string> SearchWithRegex(std::string_view text) {
    static const platform::RegexC pattern(
        R"([^a-z0-9\-\.]([a-z][a-z0-9\-\+\.|$%#@&=_~/]*://)?[a-z0-9\-\.]+\.[a-z0-9]{2,})"
        R"((/([a-z0-9\-\+\.|?$%#@&=_~/]*[a-z0-9/])?)?)",
        {.caseless = true});
    std::vector<std::string> matches;
    platform::RegexMatchC match;
    platform::RegexResult result = pattern.Search(text, 0, &match);
    while (result == platform::RegexResult::kFound) {
        matches.emplace_back(text.substr(match.start, match.end - match.start));
        const platform::RegexMatchC previous = match;
        result = pattern.SearchNext(text, previous, &match);
    }
    EXPECT_EQ(result, platform::RegexResult::kNotFound);
    return matches;
}

size_t CharsExamined(std::string_view text) {
    TextUrlScannerC scanner(text);
    while (scanner.FindNext()) {
    }
    return scanner.GetCharsExamined();
}

TEST(TextUrlScannerTest, FindsWhatTheRegularExpressionFinds) {
    // Short texts of the characters that make addresses or end them: cases, schemes, dots,
    // paths, the two characters beyond ASCII that fold to letters, others that do not, and
    // bytes that are no well-formed UTF-8.
    std::vector<std::string> pieces = {
        "://",          "http://",  ".com",         ".de",  "www.",     "ftp://",   "\xC5\xBF",
        "\xE2\x84\xAA", "\xC3\xA9", "\xE2\x80\x94", "\x80", "\xC0\xAF", "\xE2\x84", "\xF0\x9F\x98"};
    constexpr char kSingle[] = "abZxks07.-/:+|$%#@&=_~? ,\"!;\n\0";
    for (const char c : std::string_view(kSingle, sizeof kSingle - 1)) {
        pieces.emplace_back(1, c);
    }
    std::mt19937 random(20261215);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    for (int round = 0; round < 40000; ++round) {
        std::string text;
        for (int i = length(random); i > 0; --i) {
            text += pieces[pick(random)];
        }
        ASSERT_EQ(SearchWithRegex(text), Scan(text)) << text;
    }
}

TEST(TextUrlScannerTest, FindsWhatTheRegularExpressionFindsInOrdinaryText) {
    const std::string text =
        "See www.example.com/pics/a.html, or HTTPS://Secure.Example.org/a?b=c#d. Mail "
        "me@mail.example.net; files at ftp://files.example.com/pub and news://n.example.com/x. "
        "Not readme.txt nor a..b.example.com, but example.com/start and \xC2\xABwww.quoted.example"
        ".com/x\xC2\xBB. \xC5\xBFite.example.\xE2\x84\xAA\xE2\x84\xAA/path_(1)/ end.";
    const std::vector<std::string> found = Scan(text);
    EXPECT_EQ(SearchWithRegex(text), found);
    EXPECT_EQ(found.size(), 10u);
}

// A regular expression reads a run of scheme characters again from every separator inside it,
// as far as its end: the square of the text. The scanner reads every character a bounded number
// of times.
TEST(TextUrlScannerTest, TheWorkGrowsWithTheTextNotWithItsSquare) {
    const std::vector<std::string> units = {
        "/a",          // separators and letters, no "://" at the end
        "_a+b",        // other scheme characters
        "/a.bc-",      // hosts inside the run
        "a.b/c.d",     // a run of host and path characters
        "/ab.c..de/",  // dots that never end a host
    };
    for (const std::string& unit : units) {
        for (const std::string& end : {std::string(), std::string("://"), std::string(":// x")}) {
            std::string text = " ";
            for (int i = 0; i < 2000; ++i) {
                text += unit;
            }
            const size_t once = CharsExamined(text + end);
            const size_t twice = CharsExamined(text + text.substr(1) + end);
            EXPECT_LE(once, 6 * text.size()) << unit << end;
            EXPECT_LE(static_cast<double>(twice) / static_cast<double>(once), 2.1) << unit << end;
        }
    }
}

}  // namespace

}  // namespace engine
