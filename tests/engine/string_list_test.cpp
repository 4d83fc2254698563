/*
 * Tests StringListC: splitting text into entries, joining them, reading by index, assigning from
 * an array, comparing lists and matching addresses against the entries as regular expressions.
 * Entries and ListOf convert between a list and a vector, so each case compares plain vectors. The
 * log fixture opens a log for each test so it can count the lines that MatchesAny writes for a
 * malformed pattern or one that gives up.
 */
#include "engine/util/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/log_file.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

// Reads every entry through GetAt in index order, so a comparison sees both the order and any
// empty entries.
std::vector<std::string> Entries(const StringListC& list) {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        entries.emplace_back(list.GetAt(i));
    }
    return entries;
}

// Adds each entry in turn; an empty vector gives an empty list.
StringListC ListOf(const std::vector<std::string>& entries) {
    StringListC list;
    for (const std::string& entry : entries) {
        list.Add(entry);
    }
    return list;
}

// With a comma in the text, only commas cut and the blanks around an entry go ("a,  b"), though a
// trailing or leading comma still yields an empty entry. Without a comma, a run of blanks cuts
// once ("jpg  gif"), but a leading blank gives an empty first entry. Empty text gives no entries.
TEST(StringList, ParseCutsAtCommasOrElseBlanks) {
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    } cases[] = {
        {"jpg gif", {"jpg", "gif"}},
        {"a,b c", {"a", "b c"}},
        {"a, ,b", {"a", "b"}},
        {"a,  b", {"a", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"jpg  gif", {"jpg", "gif"}},
        {" jpg", {"", "jpg"}},
        {"jpg", {"jpg"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        StringListC list;
        // "old" is added first, so every case also checks that Parse replaces what was there
        // rather than adding to it.
        list.Add("old");
        list.Parse(c.text);
        EXPECT_EQ(c.entries, Entries(list)) << '"' << c.text << '"';
    }
}

// The cases show a ", " goes before an entry only once some text has been written: {"a", "", "b"}
// gives "a" then ", " then "" then ", " then "b", while {"", "b"} gives just "b".
TEST(StringList, JoinWritesSeparatorsOnlyAfterText) {
    struct Case {
        std::vector<std::string> entries;
        const char* joined;
    } cases[] = {
        {{"a", "", "b"}, "a, , b"},
        {{"", "b"}, "b"},
        {{"a", "b"}, "a, b"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.joined, ListOf(c.entries).Join());
    }
}

// An index below zero or equal to the count gives nullptr, while an empty entry inside the list
// gives an empty string, not nullptr.
TEST(StringList, GetAtGivesNoTextOutsideTheList) {
    const StringListC list = ListOf({"a", ""});
    EXPECT_EQ(nullptr, list.GetAt(-1));
    EXPECT_EQ(nullptr, list.GetAt(2));
    ASSERT_NE(nullptr, list.GetAt(1));
    EXPECT_STREQ("", list.GetAt(1));
}

// Assigning drops "old", and the entries end at the first empty string, so "c" after it is never
// added.
TEST(StringList, AssignFromArrayStopsAtTheFirstEmptyString) {
    StringListC list = ListOf({"old"});
    list.AssignFromArray({"a", "b", "", "c"});
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Entries(list));
}

// Order does not matter and a repeated entry may stand for another of the same size of list, but
// lists of different lengths, or entries differing only in case, compare unequal.
TEST(StringList, IsSameSetIgnoresOrderAndMultiplicityButNotCase) {
    EXPECT_TRUE(ListOf({"a", "b"}).IsSameSet(ListOf({"b", "a"})));
    EXPECT_TRUE(ListOf({"a", "a"}).IsSameSet(ListOf({"a", "b"})));
    EXPECT_FALSE(ListOf({"a"}).IsSameSet(ListOf({"A"})));
    EXPECT_FALSE(ListOf({"a"}).IsSameSet(ListOf({"a", "a"})));
}

// The second argument is the answer for an empty list. Otherwise each entry is searched for
// anywhere in the address without regard to case, so "JPG" matches ".jpg", an anchored pattern
// matches the whole address, and an empty pattern matches anything.
TEST(StringList, MatchesAnySearchesEachPatternCaseInsensitively) {
    EXPECT_TRUE(StringListC().MatchesAny("x", true));
    EXPECT_FALSE(StringListC().MatchesAny("x", false));
    EXPECT_TRUE(ListOf({"JPG"}).MatchesAny("http://h/a.jpg", false));
    EXPECT_TRUE(ListOf({"gif", "^http://h/.*\\.jpg$"}).MatchesAny("http://h/a.JPG", false));
    EXPECT_FALSE(ListOf({"gif", "png"}).MatchesAny("http://h/a.jpg", true));
    EXPECT_TRUE(ListOf({""}).MatchesAny("anything", false));
}

// A crawl matches with the log open, so that a bad pattern leaves a trace.
class StringListLogTest : public testing::Test {
protected:
    // A log that fails to open stops the test. TearDown closes it so the next test starts its own.
    void SetUp() override { ASSERT_TRUE(OpenLog(logPath_)); }
    void TearDown() override { CloseLog(); }

    // The search resumes one character past each hit, so overlapping occurrences are counted too.
    int CountLogLines(const std::string& part) const {
        const std::string log = test_support::ReadFile(logPath_);
        int count = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    test_support::ScratchDirC scratch_;
    // Declared after scratch_ because members initialize in declaration order, so the scratch
    // folder exists when File is called here.
    std::string logPath_ = scratch_.File("test.log");
};

// Three calls, across two lists, give one log line with the error text and its offset. The bad
// pattern never matches, yet a later good entry in the same list still can.
TEST_F(StringListLogTest, MalformedPatternDoesNotMatchAndIsLoggedOnce) {
    const StringListC list = ListOf({"(unclosed", "zzz"});
    EXPECT_FALSE(list.MatchesAny("http://h/(unclosed", true));
    EXPECT_FALSE(list.MatchesAny("http://h/(unclosed", true));
    EXPECT_TRUE(ListOf({"(unclosed", "h/"}).MatchesAny("http://h/", false));
    EXPECT_EQ(1, CountLogLines("Bad pattern    : (unclosed (missing closing parenthesis at 9)"));
}

// Forty 'a's followed by '!' make (a+)+$ backtrack without end. The matcher gives up and counts
// that as no match, after which "a!" still matches. Giving up is not logged as a bad pattern.
TEST_F(StringListLogTest, PatternThatBacktracksForEverGivesUpAsNoMatch) {
    const std::string address = "http://h/" + std::string(40, 'a') + "!";
    EXPECT_FALSE(ListOf({"(a+)+$"}).MatchesAny(address, true));
    EXPECT_TRUE(ListOf({"(a+)+$", "a!"}).MatchesAny(address, false));
    EXPECT_EQ(0, CountLogLines("Bad pattern"));
}

// Three giving-up addresses of different lengths still log a single line, ending in CR LF. An
// address short enough to finish still matches.
TEST_F(StringListLogTest, PatternThatGivesUpIsLoggedOnce) {
    const StringListC list = ListOf({"(x+)+$"});
    for (const size_t length : {40, 41, 60}) {
        EXPECT_FALSE(list.MatchesAny("http://h/" + std::string(length, 'x') + "!", false));
    }
    EXPECT_TRUE(list.MatchesAny("http://h/xx", false));
    EXPECT_EQ(1, CountLogLines("Pattern gave up: (x+)+$\r\n"));
}

TEST_F(StringListLogTest, PatternThatRescansAPageFromEveryPlaceGivesUpAsNoMatch) {
    // Each start position reads the rest of the run before it fails: the square of the page.
    const std::string page = std::string(200000, 'a') + "!@";
    EXPECT_FALSE(ListOf({"\\w+@"}).MatchesAny(page, true));
    // After \w+@ gives up on the page, the later "!@" entry still finds its match.
    EXPECT_TRUE(ListOf({"\\w+@", "!@"}).MatchesAny(page, false));
    EXPECT_EQ(1, CountLogLines("Pattern gave up: \\w+@\r\n"));
}

// Returns -1 when every entry compiles, including an empty one. Otherwise it returns the index of
// the first malformed entry and fills fault with its message only, so "(y" at index 2 is not
// reported.
TEST(StringList, FindMalformedPatternGivesTheFirstBadEntry) {
    std::string fault;
    EXPECT_EQ(-1, ListOf({"a", "", "b.*"}).FindMalformedPattern(&fault));
    EXPECT_EQ(1, ListOf({"ok", "[x", "(y"}).FindMalformedPattern(&fault));
    EXPECT_EQ("missing terminating ] for character class at 2", fault);
}

}  // namespace

}  // namespace engine
