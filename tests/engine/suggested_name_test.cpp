/*
 * Checks ParseSuggestedName through a parameterized suite in which each case pairs a header text
 * with the file name expected from it.
 */
#include "engine/http/suggested_name.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {

namespace {

struct NameCaseC {
    std::string header;
    std::string name;
};

class ParseSuggestedNameTest : public ::testing::TestWithParam<NameCaseC> {};

TEST_P(ParseSuggestedNameTest, Parses) {
    EXPECT_EQ(ParseSuggestedName(GetParam().header), GetParam().name);
}

// A leading header name is optional. Quotes are removed and blanks around the name are trimmed. An
// unquoted name ends at a semicolon or at CR LF, while a quoted one keeps its semicolon. A
// missing, empty or valueless filename gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSuggestedNameTest,
    ::testing::Values(
        NameCaseC{"Content-Disposition: attachment; filename=pic.jpg", "pic.jpg"},
        NameCaseC{"Content-Disposition: attachment; filename=\"my pic.jpg\"", "my pic.jpg"},
        NameCaseC{"attachment; filename=\"a.jpg\"; size=100", "a.jpg"},
        NameCaseC{"attachment; filename=a.jpg;creation-date=x", "a.jpg"},
        NameCaseC{"attachment; filename=\"semi;colon.jpg\"; size=1", "semi;colon.jpg"},
        NameCaseC{"attachment; filename = \" spaced.png \" ", "spaced.png"},
        NameCaseC{"attachment; filename=b.gif\r\nX-Other: y", "b.gif"}, NameCaseC{"attachment", ""},
        NameCaseC{"attachment; filename=\"\"", ""}, NameCaseC{"inline; filename=", ""}));

}  // namespace

}  // namespace engine
