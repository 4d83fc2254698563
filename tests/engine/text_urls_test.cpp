#include "engine/pages/text_urls.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

using Found = std::vector<std::pair<std::string, std::string>>;

// Flattens each TextUrlC into a pair of found text and address, so whole result lists compare with
// one EXPECT_EQ.
Found Find(const std::string& text) {
    Found found;
    for (const TextUrlC& url : FindTextUrls(text)) {
        found.emplace_back(url.foundText, url.address);
    }
    return found;
}

// A long text is searched in pieces; the addresses are the same wherever they stand.
TEST(FindTextUrlsTest, AddressesAcrossTheSearchedPiecesOfALongText) {
    std::string text;
    Found expected;
    // Hosts are numbered until the text passes 20000 characters, so addresses stand at many
    // offsets, including where the pieces meet.
    for (size_t i = 0; text.size() < 20000; ++i) {
        const std::string host = "h" + std::to_string(i) + ".example.com/";
        // Runs without a character that ends an address, of many lengths.
        const std::string path(i * 37 % 450, i % 2 == 0 ? 'p' : '/');
        text += (i % 3 == 0 ? " " : i % 3 == 1 ? "\"" : ",") + host + path + "x";
        expected.emplace_back(host + path + "x", "http://" + host + path + "x");
    }
    EXPECT_EQ(expected, Find(text));
}

TEST(FindTextUrlsTest, TakesAndPassesOverAsTheRulesSay) {
    struct CaseC {
        const char* text;
        Found found;
    };
    const CaseC cases[] = {
        {" www.example.com/pics/a.html",
         {{"www.example.com/pics/a.html", "http://www.example.com/pics/a.html"}}},
        {" www.example.com", {{"www.example.com", "http://www.example.com"}}},
        {" readme.txt", {}},
        {" example.com", {}},
        {" example.com/start", {{"example.com/start", "http://example.com/start"}}},
        {" https://secure.example.org/a",
         {{"https://secure.example.org/a", "http://secure.example.org/a"}}},
        {" news://a.example.com/x", {{"news://a.example.com/x", "http://a.example.com/x"}}},
        {" xhttp://www.a.com/", {{"http://www.a.com/", "http://www.a.com/"}}},
        {" HTTP://WWW.A.COM/X", {{"HTTP://WWW.A.COM/X", "http://WWW.A.COM/X"}}},
        {" a..b.example.com", {}},
        {" ftp://files.example.com/pub", {}},
        {" FTP://files.example.com/pub", {}},
        {" gopher://g.example.com/1", {}},
        {" www.a.com/x. and www.b.com/y",
         {{"www.a.com/x", "http://www.a.com/x"}, {"www.b.com/y", "http://www.b.com/y"}}},
        {"www.a.com/at-start", {}},
        {"\xC2\xABwww.quoted.example.com/x\xC2\xBB",
         {{"www.quoted.example.com/x", "http://www.quoted.example.com/x"}}},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(c.found, Find(c.text)) << c.text;
    }
}

TEST(FindTextUrlsTest, MatchesOf511CharactersArePassedOver) {
    // One separator, the host, ".com" and "/": 504 letters make 510 characters.
    const std::string taken(504, 'a');
    const std::string tooLong(505, 'a');
    EXPECT_EQ(1u, FindTextUrls(" " + taken + ".com/").size());
    EXPECT_TRUE(FindTextUrls(" " + tooLong + ".com/").empty());
    EXPECT_EQ(1u, FindTextUrls(" " + tooLong + ".com/ www.b.com/").size());
}

}  // namespace

}  // namespace engine
