/*
 * Checks EncodeRequestObject on a table of cases. Spaces, control bytes, quotes, angle brackets
 * and bytes above 0x7F become uppercase %XX, while letters, digits, the listed punctuation and
 * complete %XX escapes (lowercase ones included) pass unchanged. A # ends the text before
 * encoding, so x%#41 becomes x% and its lone % is written as %25.
 */
#include "engine/request_object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodeCaseC {
    std::string object;
    std::string encoded;
};

class EncodeRequestObjectTest : public ::testing::TestWithParam<EncodeCaseC> {};

TEST_P(EncodeRequestObjectTest, Encodes) {
    EXPECT_EQ(EncodeRequestObject(GetParam().object), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeRequestObjectTest,
    ::testing::Values(EncodeCaseC{"a/b c.htm", "a/b%20c.htm"},
                      EncodeCaseC{"a/b%2Fc%7e.htm", "a/b%2Fc%7e.htm"},  // escapes stay
                      EncodeCaseC{"a%zz.htm", "a%25zz.htm"},
                      EncodeCaseC{"a%4", "a%254"},  // too short to be an escape
                      EncodeCaseC{std::string("a\x07"), "a%07"},
                      EncodeCaseC{"~:/+@&?=._-aZ09", "~:/+@&?=._-aZ09"},
                      EncodeCaseC{"p?q=\"<x>\"", "p?q=%22%3Cx%3E%22"},
                      EncodeCaseC{"caf\xC3\xA9", "caf%C3%A9"},
                      EncodeCaseC{"a b.htm#top c", "a%20b.htm"},  // the fragment is cut first
                      EncodeCaseC{"x%#41", "x%25"}, EncodeCaseC{"", ""}));

}  // namespace
