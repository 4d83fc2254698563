// The browser program as a real process on the demo site served on loopback, with the product
// registered: the galleries that it fills are found again by its search pages, and a picture's
// link chosen from a page's context menu is stored into a gallery.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/shell/process.h"
#include "tests/apps/browser/browser_process_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using browser_process::BrowserMainJobTest;
using browser_process::RunC;
using browser_process::StoredPictures;

constexpr char kProductKey[] = "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer";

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
    // The user chose on the options page to be asked for no gallery: the pictures go into the
    // gallery named after the page.
    SetString(platform::HKEY_CURRENT_USER, kProductKey, "SelectGallery", "0");
    const struct {
        const char* page;
        const char* body;
        const char* element;
        std::vector<std::string> stored;
    } cases[] = {
        // A link to a picture, by its id and by its text.
        {"/link.htm",
         "<p>Stones: <a id=\"big\" href=\"/pictures/stones-2.bmp\">the second one</a></p>",
         "big",
         {"stones-2.bmp"}},
        {"/text.htm",
         "<p>Shells: <a href=\"/pictures/shells-3.bmp\">the third one</a></p>",
         "the third one",
         {"shells-3.bmp"}},
        // A small picture inside a link to a large one: both.
        {"/thumbnail.htm",
         "<a href=\"/pictures/leaves-4.bmp\"><img id=\"small\" src=\"/pictures/leaves-1.bmp\" "
         "width=\"60\" height=\"80\"></a>",
         "small",
         {"leaves-1.bmp", "leaves-4.bmp"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.page);
        server_.SetResponse(
            test.page, test_support::HttpTestResponseC::Ok(std::string("<html><body>") + test.body +
                                                           "</body></html>"));
        const RunC run =
            Browser({"--context-menu", "Save To Gallery", test.element, server_.GetUrl(test.page)});
        ASSERT_EQ(run.code, 0) << run.err << run.out;
        EXPECT_EQ(run.err, "");
        const std::string folder = Field(run.out, "gallery");
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << run.out;
        EXPECT_EQ(StoredPictures(folder), test.stored) << run.out;
        const std::string description = test_support::ReadFile(Field(run.out, "description file"));
        for (const std::string& name : test.stored) {
            EXPECT_EQ(test_support::ReadFile(folder + "/" + name), site_.at("/pictures/" + name));
            const size_t file = description.find("<file name=\"" + name + "\">");
            EXPECT_NE(file, std::string::npos) << description;
            EXPECT_EQ(description.find("<address>" + server_.GetUrl("/pictures/" + name), file),
                      description.find("<address>", file))
                << description;
        }
    }
}

TEST_F(BrowserGalleriesTest, AnotherInstallsUninstallLeavesTheContextMenuEntryOfThisOne) {
    SetString(platform::HKEY_CURRENT_USER, kProductKey, "SelectGallery", "0");
    // A second install of the same user, in a folder of its own with machine hives of its own,
    // registered first; this one is registered again after it and names the user's entry.
    const std::string other = scratch_.File("other-product");
    std::filesystem::create_directory(other);
    std::filesystem::copy_file(FM_HOSTREL, other + "/libhostrel.so");
    std::filesystem::copy_file(FM_DOWNLOAD_PLUGIN, other + "/download.so");
    {
        const test_support::ScopedEnvC otherMachine("FETCHMERE_MACHINE_DIR",
                                                    scratch_.File("other-machine"));
        ASSERT_EQ(Regsvr(other + "/libhostrel.so"), 0);
    }
    ASSERT_EQ(Regsvr(scratch_.File("product/libhostrel.so")), 0);
    {
        const test_support::ScopedEnvC otherMachine("FETCHMERE_MACHINE_DIR",
                                                    scratch_.File("other-machine"));
        int code = -1;
        ASSERT_TRUE(platform::RunProgram(FM_REGSVR, {"-u", other + "/libhostrel.so"}, &code));
        EXPECT_EQ(code, 0);
    }

    server_.SetResponse("/link.htm",
                        test_support::HttpTestResponseC::Ok(
                            "<html><body><a id=\"big\" href=\"/pictures/stones-2.bmp\">"
                            "Stones</a></body></html>"));
    const RunC run =
        Browser({"--context-menu", "Save To Gallery", "big", server_.GetUrl("/link.htm")});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(StoredPictures(Field(run.out, "gallery")), std::vector<std::string>{"stones-2.bmp"});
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
        // With the options as they ship, the download asks for a gallery, and a user who has
        // none is to type its name: the dialog cannot be answered from the command line.
        {"Save To Gallery", "big",
         "browser: the dialog \"Download To Gallery\" waits for input: its default button is "
         "off\n"},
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
    EXPECT_EQ(usage.err,
              "browser: --context-menu needs an entry's text and an element's name; see --help\n");
    const RunC help = Browser({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("\n  --context-menu ENTRY NAME\n"), std::string::npos) << help.out;
}

}  // namespace
