/*
 * Tests the address helpers. UrlC and SplitHttpUrl split an http or https address into host, path
 * and query. A server key is made from an address and gives back its host and its https mark.
 * Request objects are percent-encoded, and addresses get logged and referer forms that hide or
 * drop the login. Most tests are tables of an input and its expected outputs, with the input named
 * in each failure message.
 */
#include "engine/util/address.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace engine {

namespace {

std::string Show(const char* part) {
    // Quotes a part so that an empty part, shown as two quotes, differs from a missing one, shown
    // as (none).
    return part == nullptr ? "(none)" : '"' + std::string(part) + '"';
}

// The scheme's case is ignored. The host runs to the first slash, so with no slash a ? stays in
// the host. The query starts at the first ? after the path, and a # stays in whichever part holds
// it. Any scheme but http or https, and a missing //, give no parts at all.
TEST(Url, SplitsHttpAddressesIntoHostPathAndQuery) {
    struct Case {
        const char* text;
        const char* host;  // null for none
        const char* path;
        const char* query;
    } cases[] = {
        {"http://h/a/b?x=1", "h", "a/b", "x=1"},
        {"HTTP://h", "h", "", nullptr},
        {"https://H:8080?x", "H:8080?x", "", nullptr},
        {"http://h/?q", "h", "", "q"},
        {"http://h/p?", "h", "p", ""},
        {"hTtPs://user@h:81/a?b?c", "user@h:81", "a", "b?c"},
        {"http://h/p#top", "h", "p#top", nullptr},
        {"http://h/p?a#top", "h", "p", "a#top"},
        {"http://", "", "", nullptr},
        {"ftp://h/a", nullptr, nullptr, nullptr},
        {"h/a.html", nullptr, nullptr, nullptr},
        {"http:/h", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const UrlC url(c.text);
        EXPECT_STREQ(c.text, url.GetText());
        EXPECT_EQ(Show(c.host), Show(url.GetHost())) << c.text;
        EXPECT_EQ(Show(c.path), Show(url.GetPath())) << c.text;
        EXPECT_EQ(Show(c.query), Show(url.GetQuery())) << c.text;

        // Each output starts as "stale", so the checks prove that SplitHttpUrl resets every part
        // the address lacks to no value.
        std::optional<std::string> host = "stale", path = "stale", query = "stale";
        EXPECT_EQ(c.host != nullptr, SplitHttpUrl(c.text, &host, &path, &query)) << c.text;
        EXPECT_EQ(Show(c.host), Show(host ? host->c_str() : nullptr)) << c.text;
        EXPECT_EQ(Show(c.path), Show(path ? path->c_str() : nullptr)) << c.text;
        EXPECT_EQ(Show(c.query), Show(query ? query->c_str() : nullptr)) << c.text;

        // A copy, and an address assigned over another, have the parts of their own.
        UrlC assigned("http://other/x?y");
        {
            // The source is destroyed at the end of the block, so the checks after it would catch
            // a copy or an assigned address whose parts still point into the source.
            const auto source = std::make_unique<UrlC>(c.text);
            const UrlC copy(*source);
            assigned = *source;
            EXPECT_STREQ(c.text, copy.GetText());
            EXPECT_EQ(Show(c.path), Show(copy.GetPath())) << c.text;
        }
        EXPECT_STREQ(c.text, assigned.GetText());
        EXPECT_EQ(Show(c.host), Show(assigned.GetHost())) << c.text;
        EXPECT_EQ(Show(c.path), Show(assigned.GetPath())) << c.text;
        EXPECT_EQ(Show(c.query), Show(assigned.GetQuery())) << c.text;
    }
}

TEST(ServerKey, NamesTheSchemeOfHttpsServersOnly) {
    struct Case {
        const char* address;
        const char* key;
        bool https;
        const char* host;
    } cases[] = {
        {"http://h.com:8080/a?b", "h.com:8080", false, "h.com:8080"},
        {"HTTPS://h.com/a", "https://h.com", true, "h.com"},
        {"https://h.com:8443", "https://h.com:8443", true, "h.com:8443"},
        {"http:///a", "", false, ""},
        {"ftp://h/a", "", false, ""},
    };
    for (const Case& c : cases) {
        const std::string key = MakeServerKey(c.address);
        EXPECT_EQ(key, c.key) << c.address;
        EXPECT_EQ(IsHttpsServerKey(key), c.https) << c.address;
        EXPECT_EQ(GetServerKeyHost(key), c.host) << c.address;
    }
}

struct EncodeCaseC {
    std::string object;
    std::string encoded;
};

class EncodeRequestObjectTest : public ::testing::TestWithParam<EncodeCaseC> {};

TEST_P(EncodeRequestObjectTest, Encodes) {
    EXPECT_EQ(EncodeRequestObject(GetParam().object), GetParam().encoded);
}

// Spaces, quotes, angle brackets, control bytes and bytes above 0x7f become %XX in upper-case hex.
// A % followed by two hex digits stays as it is, and any other % becomes %25. The fragment is cut
// first, so in "x%#41" the % has no digits left.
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

// Only the password is masked: it runs from the first colon after // to the last @ before the host
// ends, with any scheme. A colon or @ in the path or query is left alone, while line breaks, tabs,
// DEL and NUL become %XX so a logged address keeps to one line.
TEST(LoggedAddress, HidesThePasswordAndBreaksNoLine) {
    struct Case {
        const char* address;
        const char* logged;
    } cases[] = {
        {"http://user:secret@h/a.jpg", "http://user:****@h/a.jpg"},
        {"HTTPS://u:p@ss:w@h:81/a?x@y:z", "HTTPS://u:****@h:81/a?x@y:z"},
        {"ftp://u:pw@h/", "ftp://u:****@h/"},
        {"http://user@h/a", "http://user@h/a"},
        {"http://user:@h/a", "http://user:@h/a"},
        {"http://h/a:b@c", "http://h/a:b@c"},
        {"http://h/p?u=a:b@c", "http://h/p?u=a:b@c"},
        {"http://h/a\r\n   12 DOWNLOADING: x", "http://h/a%0D%0A   12 DOWNLOADING: x"},
        {"http://h/\t\x7f\x01", "http://h/%09%7F%01"},
        {"mailto:a:b@c", "mailto:a:b@c"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.logged, MakeLoggedAddress(c.address)) << c.address;
    }
    EXPECT_EQ("user:****@h:81", MakeLoggedHost("user:secret@h:81"));
    EXPECT_EQ("https://user:****@h", MakeLoggedHost("https://user:secret@h"));
    // MakeLoggedHost applies the same rules to a bare host, with or without a scheme.
    EXPECT_EQ("h%0A", MakeLoggedHost("h\n"));
    EXPECT_EQ("http://h/%00x", MakeLoggedAddress(std::string("http://h/\0x", 11)));
}

TEST(LoggedAddress, CutsAnOverlongAddress) {
    const std::string prefix = "http://h/";
    const std::string atLimit = prefix + std::string(kMostAddressLength - prefix.size(), 'a');
    EXPECT_EQ(atLimit, MakeLoggedAddress(atLimit));
    const std::string huge = prefix + std::string(4 << 20, 'a');
    // An address longer than kMostAddressLength is cut to exactly that length and marked with
    // "...". An address at the limit comes back unchanged.
    EXPECT_EQ(atLimit + "...", MakeLoggedAddress(huge));
}

TEST(RefererAddress, LeavesOutTheLogin) {
    struct Case {
        const char* address;
        const char* referer;
    } cases[] = {
        {"http://user:secret@h/a.htm", "http://h/a.htm"},
        {"https://u:p@ss@h:81?q@x", "https://h:81?q@x"},
        {"http://user@h", "http://h"},
        {"http://h/a@b", "http://h/a@b"},
        {"http://h:81/p?a:b@c#d", "http://h:81/p?a:b@c#d"},
        {"mailto:a@b", "mailto:a@b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The user name and any password, up to the last @ before the host ends, are dropped. An @
        // in the path or query, or an address without //, is left as it is.
        EXPECT_EQ(c.referer, MakeRefererAddress(c.address)) << c.address;
    }
}

}  // namespace

}  // namespace engine
