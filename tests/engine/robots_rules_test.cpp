// Reading robots.txt rules and matching paths against them.
#include "engine/fetch/robots_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {

namespace {

// One parse case: a robots.txt body, the paths that must be disallowed after parsing it and the
// paths that must not be. Paths are given without their leading slash.
struct RulesCaseC {
    const char* name;
    std::string body;
    std::vector<std::string> disallowed;
    std::vector<std::string> allowed;
};

// Lets gtest print a case by its name instead of its fields.
void PrintTo(const RulesCaseC& rulesCase, std::ostream* out) {
    *out << rulesCase.name;
}

class RobotsRulesTest : public testing::TestWithParam<RulesCaseC> {};

TEST_P(RobotsRulesTest, ParsesAndMatches) {
    RobotsRulesC rules;
    rules.Parse(GetParam().body);
    for (const std::string& path : GetParam().disallowed) {
        EXPECT_TRUE(rules.IsDisallowed(path)) << path;
    }
    for (const std::string& path : GetParam().allowed) {
        EXPECT_FALSE(rules.IsDisallowed(path)) << path;
    }
}

// A Disallow line over 1100 bytes long. The case below expects it to be skipped while the rule on
// the next line still applies.
const std::string kLongLine = "Disallow: /" + std::string(1100, 'x') + "\n";

// Rules count only under User-agent * exactly, and matching ignores case. A rule without a
// trailing slash matches only up to the end of the path or a slash, and only lines ending in a
// line feed are read. Rules before any agent, values without a leading slash and empty values do
// nothing. Each name also becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RobotsRulesTest,
    testing::Values(RulesCaseC{"PrefixEndsAtSlashOrEnd",
                               "User-agent: *\nDisallow: /cgi-bin\n",
                               {"cgi-bin", "cgi-bin/x", "CGI-BIN/y"},
                               {"cgi-binx", "x/cgi-bin", ""}},
                    RulesCaseC{"PrefixKeepsItsBoundary",
                               "User-agent: *\nDisallow: /priv\n",
                               {"priv", "priv/", "Priv/ate/x.png"},
                               {"private", "private/x", "pri", "x/priv"}},
                    RulesCaseC{"TrailingSlashCoversEverythingBelow",
                               "User-agent: *\nDisallow: /private/\n",
                               {"private/", "private/secret.png", "PRIVATE/a/b/c", "private//x"},
                               {"private", "privatex/y", "x/private/y"}},
                    RulesCaseC{"DeeperTrailingSlash",
                               "User-agent: *\nDisallow: /a/b/\n",
                               {"a/b/", "a/b/c.jpg"},
                               {"a/b", "a/bc/d", "a/", "a"}},
                    RulesCaseC{"RootCoversEveryPath",
                               "User-agent: *\nDisallow: /\n",
                               {"", "a", "index.html", "a/b/c"},
                               {}},
                    RulesCaseC{"OtherRobotsAreIgnored",
                               "User-agent: Somebot\nDisallow: /a\nUser-agent: *\nDisallow: /b\n"
                               "User-agent: *x\nDisallow: /c\n",
                               {"b"},
                               {"a", "c"}},
                    RulesCaseC{"CarriageReturnsAndLeadingBlanks",
                               "\t USER-AGENT:\t*\r\n  disallow:   /a\r\n",
                               {"a"},
                               {"b"}},
                    RulesCaseC{"LastLineWithoutLineFeedIsNotRead",
                               "User-agent: *\nDisallow: /a\nDisallow: /b",
                               {"a"},
                               {"b"}},
                    RulesCaseC{"NoLineFeedAtAll", "User-agent: * Disallow: /a", {}, {"a", ""}},
                    RulesCaseC{"ValueWithoutSlashOrRulesBeforeAnyAgent",
                               "Disallow: /a\nUser-agent: *\nDisallow: b\nDisallow:\n",
                               {},
                               {"a", "b", ""}},
                    RulesCaseC{"LongLinesAreSkipped",
                               "User-agent: *\n" + kLongLine + "Disallow: /short\n",
                               {"short"},
                               {std::string(1100, 'x')}}),
    [](const testing::TestParamInfo<RulesCaseC>& info) { return info.param.name; });

TEST(RobotsRulesLimitTest, ReadsOnlyTheStartOfAHugeBody) {
    std::string body = "User-agent: *\nDisallow: /early\n";
    body.resize(RobotsRulesC::kMaxBodyBytes - 10, '#');
    // The padding leaves the body 10 bytes short of kMaxBodyBytes, and its newline takes one of
    // them. Only Disallow: of the late line fits within the limit, and its line feed falls past
    // it, so the late rule is never read, while the early rule lies wholly inside.
    body += "\nDisallow: /late\n";
    RobotsRulesC rules;
    rules.Parse(body);
    EXPECT_TRUE(rules.IsDisallowed("early"));
    EXPECT_FALSE(rules.IsDisallowed("late"));
}

}  // namespace

}  // namespace engine
