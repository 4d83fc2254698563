#include "platform/inet/url_crack.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/percent_encoding.h"
#include "platform/inet/url_scheme.h"
#include "tests/support/odd_folder_names.h"

namespace {

using platform::CrackUrl;
using platform::UrlEscapes;
using platform::UrlPartLimitsC;
using platform::UrlPartsC;
using platform::UrlScheme;

struct CrackCase {
    const char* url;
    UrlEscapes escapes;
    UrlScheme kind;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    uint16_t port;
    bool portGiven;
    const char* path;
    const char* extra;
};

constexpr UrlEscapes kKeep = UrlEscapes::kKeep;
constexpr UrlEscapes kDecode = UrlEscapes::kDecode;

TEST(CrackUrl, SplitsAddressesIntoTheirParts) {
    const CrackCase cases[] = {
        {"http://h/a/b.htm", kKeep, UrlScheme::kHttp, "http", "", "", "h", 80, false, "/a/b.htm",
         ""},
        {"HTTP://Host:8080/x", kKeep, UrlScheme::kHttp, "http", "", "", "Host", 8080, true, "/x",
         ""},
        {"https://h", kKeep, UrlScheme::kHttps, "https", "", "", "h", 443, false, "/", ""},
        {"https://H:8080?x", kKeep, UrlScheme::kHttps, "https", "", "", "H", 8080, true, "/", "?x"},
        {"http://h#top", kKeep, UrlScheme::kHttp, "http", "", "", "h", 80, false, "/", "#top"},
        {"ftp://h", kKeep, UrlScheme::kFtp, "ftp", "", "", "h", 21, false, "", ""},
        {"ftp://me:secret@files.org:2121/pub", kKeep, UrlScheme::kFtp, "ftp", "me", "secret",
         "files.org", 2121, true, "/pub", ""},
        {"http://me@h/", kKeep, UrlScheme::kHttp, "http", "me", "", "h", 80, false, "/", ""},
        {"http://h:/p", kKeep, UrlScheme::kHttp, "http", "", "", "h", 80, false, "/p", ""},
        {"http://[::1]:81/p", kKeep, UrlScheme::kHttp, "http", "", "", "[::1]", 81, true, "/p", ""},
        {"http://h/p?q=1#top", kKeep, UrlScheme::kHttp, "http", "", "", "h", 80, false, "/p",
         "?q=1#top"},
        {"http://h/p#top?x", kKeep, UrlScheme::kHttp, "http", "", "", "h", 80, false, "/p",
         "#top?x"},
        {"http://h/a%20b?c%3Fd", kKeep, UrlScheme::kHttp, "http", "", "", "h", 80, false, "/a%20b",
         "?c%3Fd"},
        {"http://h/a%20b%zz%4?c%3Fd", kDecode, UrlScheme::kHttp, "http", "", "", "h", 80, false,
         "/a b%zz%4", "?c?d"},
        {"file:///home/u/My%20Views/view.htm", kDecode, UrlScheme::kFile, "file", "", "", "", 0,
         false, "/home/u/My Views/view.htm", ""},
        {"file:///C:/Data/view.htm", kKeep, UrlScheme::kFile, "file", "", "", "", 0, false,
         "/C:/Data/view.htm", ""},
        {"res:///opt/app/download.so/options.htm/OnOk", kKeep, UrlScheme::kRes, "res", "", "",
         "/opt/app/download.so", 0, false, "/options.htm/OnOk", ""},
        {"res:///opt/My%20App/Download.SO/found.htm/GoTo?/a.so/b", kDecode, UrlScheme::kRes, "res",
         "", "", "/opt/My App/Download.SO", 0, false, "/found.htm/GoTo", "?/a.so/b"},
        {"res:///opt/app/download.so", kKeep, UrlScheme::kRes, "res", "", "",
         "/opt/app/download.so", 0, false, "", ""},
        {"res://c:\\app\\download.dll/OPTIONS.HTM", kKeep, UrlScheme::kRes, "res", "", "",
         "c:\\app\\download.dll", 0, false, "/OPTIONS.HTM", ""},
        {"mailto:me@h.org?subject=x", kKeep, UrlScheme::kUnknown, "mailto", "", "", "", 0, false,
         "me@h.org", "?subject=x"},
        {"C:\\Data\\Views\\view.htm", kDecode, UrlScheme::kUnknown, "", "", "", "", 0, false,
         "C:\\Data\\Views\\view.htm", ""},
        {"/home/u/100%25 sure?.htm", kDecode, UrlScheme::kUnknown, "", "", "", "", 0, false,
         "/home/u/100%25 sure?.htm", ""},
    };
    for (const CrackCase& c : cases) {
        UrlPartsC parts;
        ASSERT_TRUE(CrackUrl(c.url, c.escapes, {}, &parts)) << c.url;
        EXPECT_EQ(c.kind, parts.kind) << c.url;
        EXPECT_EQ(c.scheme, parts.scheme) << c.url;
        EXPECT_EQ(c.user, parts.user) << c.url;
        EXPECT_EQ(c.password, parts.password) << c.url;
        EXPECT_EQ(c.host, parts.host) << c.url;
        EXPECT_EQ(c.port, parts.port) << c.url;
        EXPECT_EQ(c.portGiven, parts.portGiven) << c.url;
        EXPECT_EQ(c.path, parts.path) << c.url;
        EXPECT_EQ(c.extra, parts.extra) << c.url;
    }
}

TEST(CrackUrl, RefusesEmptyTextsAndBadPorts) {
    for (const char* url : {"", "http://h:80x/", "http://h:65536/", "https://h:-1"}) {
        UrlPartsC parts;
        parts.host = "untouched";
        EXPECT_FALSE(CrackUrl(url, UrlEscapes::kKeep, {}, &parts)) << url;
        EXPECT_EQ("untouched", parts.host) << url;
    }
}

// A network host is a name or an IPv6 address in brackets; other schemes keep any host.
TEST(CrackUrl, RefusesNetworkHostsThatAreNoNameAndNoBracketedAddress) {
    const struct {
        const char* url;
        UrlEscapes escapes;
        bool cracks;
        const char* host;
    } cases[] = {
        {"http://a:b:/x", kKeep, false, ""},
        {"https://[::s:/p", kKeep, false, ""},
        {"https://[::1/p", kKeep, false, ""},
        {"http://[::s]/p", kKeep, false, ""},
        {"http://[]/p", kKeep, false, ""},
        {"http://[::1]x/p", kKeep, false, ""},
        {"http://a]/p", kKeep, false, ""},
        {"ftp://u:p@a:b:21/f", kKeep, false, ""},
        {"http://a%3Ab/p", kDecode, false, ""},
        {"http://a%3Ab/p", kKeep, true, "a%3Ab"},
        {"http://[::ffff:127.0.0.1]:8080/p", kKeep, true, "[::ffff:127.0.0.1]"},
        {"https://[FE80::1]/p", kKeep, true, "[FE80::1]"},
        {"http://a:/x", kKeep, true, "a"},
        {"http:///x", kKeep, true, ""},
        {"file://a:b/x", kKeep, true, "a:b"},
    };
    for (const auto& c : cases) {
        UrlPartsC parts;
        parts.host = "untouched";
        EXPECT_EQ(CrackUrl(c.url, c.escapes, {}, &parts), c.cracks) << c.url;
        EXPECT_EQ(parts.host, c.cracks ? c.host : "untouched") << c.url;
    }
}

TEST(CrackUrl, RefusesPartsLongerThanTheirLimits) {
    UrlPartLimitsC limits;
    limits.host = 260;
    limits.path = 260;
    limits.extra = 4;
    const std::string name260(259, 'a');  // with the leading "/" the path is 260 long
    const std::string host260(260, 'h');
    UrlPartsC parts;
    EXPECT_TRUE(
        CrackUrl("http://" + host260 + "/" + name260 + "?abc", UrlEscapes::kKeep, limits, &parts));
    EXPECT_FALSE(CrackUrl("http://" + host260 + "h/", UrlEscapes::kKeep, limits, &parts));
    EXPECT_FALSE(CrackUrl("http://h/" + name260 + "b", UrlEscapes::kKeep, limits, &parts));
    EXPECT_FALSE(CrackUrl("http://h/?abcd", UrlEscapes::kKeep, limits, &parts));
    EXPECT_FALSE(CrackUrl("/" + name260 + "b", UrlEscapes::kKeep, limits, &parts));
    // Limits apply to the decoded parts.
    EXPECT_TRUE(CrackUrl("http://h/?%41%42%43", UrlEscapes::kDecode, limits, &parts));
    EXPECT_EQ("?ABC", parts.extra);
}

TEST(CrackUrl, AddressesMadeFromPathsGiveThePathsBack) {
    for (const char* name : test_support::kOddFolderNames) {
        const std::string folder = std::string("/opt/") + name;
        EXPECT_EQ(platform::PercentDecode(platform::PercentEncodePath(folder)), folder);

        // A module's page with an action and a query: the module ends where the path says.
        const std::string module = folder + "/Download.so";
        UrlPartsC parts;
        ASSERT_TRUE(CrackUrl(platform::MakeResAddress(module, "found.htm/GoTo?/g.gdf#x"),
                             UrlEscapes::kDecode, {}, &parts))
            << name;
        EXPECT_EQ(parts.kind, UrlScheme::kRes);
        EXPECT_EQ(parts.host, module);
        EXPECT_EQ(parts.path, "/found.htm/GoTo");
        EXPECT_EQ(parts.extra, "?/g.gdf#x");

        ASSERT_TRUE(CrackUrl(platform::MakeFileAddress(folder + "/view.htm"), UrlEscapes::kDecode,
                             {}, &parts))
            << name;
        EXPECT_EQ(parts.kind, UrlScheme::kFile);
        EXPECT_EQ(parts.host, "");
        EXPECT_EQ(parts.path, folder + "/view.htm");
        EXPECT_EQ(parts.extra, "");
    }
    // "%41" in a name is no "A".
    EXPECT_NE(platform::MakeResAddress("/opt/p%41/d.so"), platform::MakeResAddress("/opt/pA/d.so"));
    EXPECT_EQ(platform::MakeResAddress("/opt/p%41/d.so"), "res:///opt/p%2541/d.so");
    EXPECT_EQ(platform::MakeResAddress("/opt/d.so", ""), "res:///opt/d.so/");
}

TEST(UrlScheme, AnAddressHasTheSchemeItStartsWithInAnyCase) {
    const struct {
        const char* address;
        const char* scheme;
        bool has;
    } cases[] = {
        {"res:///opt/d.so/options.htm", "res", true},
        {"FILE:///tmp/x", "file", true},
        {"https://h/", "http", false},
        {"http://h/", "https", false},
        {" file:///tmp/x", "file", false},
        {"file", "file", false},
        {"/tmp/file:x", "file", false},
        {"", "res", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::HasUrlScheme(c.address, c.scheme), c.has) << c.address;
    }
}

}  // namespace
