// The browser program as a real process on the demo site served on loopback, with the product
// registered: the galleries that it fills are found again by its search pages, and a picture's
// link chosen from a page's context menu is stored into a gallery.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/apps/browser/browser_process_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using browser_process::BrowserMainJobTest;

constexpr char kProductKey[] = "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer";
using browser_process::RunC;
using browser_process::StoredPictures;

class BrowserGalleriesTest : public BrowserMainJobTest {
protected:
    // A second run searches the galleries by a keyword from the search page of the toolbar and
    // prints the results page.
    RunC Search(const std::string& keyword) const {
        return Browser({"--quit-after-load", "--press", "Download.Search", "--fill",
                        "KeywordsValue=" + keyword, "--click", "SearchButton", "--print-page",
                        server_.GetUrl("/")});
    }
};

TEST_F(BrowserGalleriesTest, TheSearchPageFindsTheNewGalleryByAKeyword) {
    const RunC job = Browser({server_.GetUrl("/")});
    ASSERT_EQ(job.code, 0) << job.err << job.out;
    const std::string folder = Field(job.out, "gallery");
    const std::string description = Field(job.out, "description file");
    const std::string name = std::filesystem::path(folder).filename().string();
    ASSERT_FALSE(name.empty()) << job.out;
    // The user gives the new gallery a keyword in its description file.
    std::string text = test_support::ReadFile(description);
    const size_t open = text.find("<description>");
    ASSERT_NE(open, std::string::npos) << text;
    text.insert(open + std::string("<description>").size(), "\n<keyword>River Pebbles</keyword>");
    std::ofstream(description, std::ios::binary | std::ios::trunc) << text;

    const RunC found = Search("pebble");
    ASSERT_EQ(found.code, 0) << found.err;
    EXPECT_EQ(found.err, "");
    const std::string results = found.out;
    EXPECT_EQ(results.rfind("page res://", 0), 0u) << results;
    EXPECT_NE(results.find("/found.htm \"Fetchmere Search\"\n"), std::string::npos) << results;
    EXPECT_NE(results.find("Searched for pebble"), std::string::npos) << results;
    EXPECT_NE(results.find("Found 1 gallery with 12 files\n"), std::string::npos) << results;
    EXPECT_NE(results.find("\n  " + name + "\n"), std::string::npos) << results;
    EXPECT_NE(results.find("\n  Keywords: River Pebbles\n"), std::string::npos) << results;
    EXPECT_NE(results.find("\n  Contains: 12 bmp\n"), std::string::npos) << results;

    const RunC none = Search("seaweed");
    ASSERT_EQ(none.code, 0) << none.err;
    EXPECT_NE(none.out.find("Searched for seaweed"), std::string::npos) << none.out;
    EXPECT_NE(none.out.find("Found 0 galleries with 0 files\n"), std::string::npos) << none.out;
    EXPECT_EQ(none.out.find("\n  " + name + "\n"), std::string::npos) << none.out;
}

TEST_F(BrowserGalleriesTest, APictureLinkChosenFromTheContextMenuIsStoredIntoAGallery) {
    server_.SetResponse("/pick.htm", test_support::HttpTestResponseC::Ok(
                                         "<html><body><p>Stones: <a id=\"big\" "
                                         "href=\"/pictures/stones-2.bmp\">the second one</a></p>"
                                         "</body></html>"));
    // The user chose on the options page to be asked for no gallery: the picture goes into the
    // gallery named after the page.
    SetString(platform::HKEY_CURRENT_USER, kProductKey, "SelectGallery", "0");
    const RunC run =
        Browser({"--context-menu", "Save To Gallery", "big", server_.GetUrl("/pick.htm")});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(run.err, "");
    const std::string folder = Field(run.out, "gallery");
    const std::string description = Field(run.out, "description file");
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << run.out;
    EXPECT_EQ(StoredPictures(folder), std::vector<std::string>{"stones-2.bmp"}) << run.out;
    EXPECT_EQ(test_support::ReadFile(folder + "/stones-2.bmp"), site_.at("/pictures/stones-2.bmp"));
    const std::string text = test_support::ReadFile(description);
    EXPECT_NE(text.find("<file name=\"stones-2.bmp\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<address>" + server_.GetUrl("/pictures/stones-2.bmp") + "</address>"),
              std::string::npos)
        << text;
}

TEST_F(BrowserGalleriesTest, AContextMenuEntryThatCannotBeChosenEndsWithOne) {
    server_.SetResponse("/pick.htm",
                        test_support::HttpTestResponseC::Ok(
                            "<html><body><a id=\"big\" href=\"/pictures/stones-2.bmp\">Stones</a>"
                            "<form><input type=\"button\" name=\"go\" value=\"Go\"></form>"
                            "</body></html>"));
    const struct {
        const char* entry;
        const char* element;
        const char* error;
    } cases[] = {
        {"Save To Galery", "big",
         "browser: the context menu of \"big\" has no entry \"Save To Galery\" (its entries: "
         "\"Save To Gallery\")\n"},
        // The entry is offered on pictures and links only.
        {"Save To Gallery", "go",
         "browser: the context menu of \"go\" has no entry \"Save To Gallery\" (its entries: "
         "none)\n"},
        {"Save To Gallery", "nothing",
         "browser: the page has nothing named \"nothing\" to open a context menu on\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.entry + std::string(" on ") + test.element);
        const RunC run =
            Browser({"--context-menu", test.entry, test.element, server_.GetUrl("/pick.htm")});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, test.error);
        EXPECT_EQ(Field(run.out, "gallery"), "") << run.out;
    }

    // Without the element, the address would be taken for it.
    const RunC usage = Browser({"--context-menu", "Save To Gallery"});
    EXPECT_EQ(usage.code, 2);
    EXPECT_EQ(usage.err.rfind("browser: --context-menu needs an entry's text and an element's "
                              "name\nusage: browser",
                              0),
              0u)
        << usage.err;
    const RunC help = Browser({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("\n  --context-menu ENTRY NAME\n"), std::string::npos) << help.out;
}

}  // namespace
