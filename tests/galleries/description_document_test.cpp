#include "galleries/view/description_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "galleries/format/xml_page.h"
#include "platform/browser/http_page_loader.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/web_browser.h"
#include "platform/xml/xml_address_loader.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/hosts_file.h"
#include "tests/support/http_test_server.h"

using engine::CrawlOptionsC;
using galleries::GalleryC;
using galleries::GalleryFileC;
using galleries::GetPageXmlDocument;
using galleries::IsNoToolbarPage;
using galleries::OpenGdfDocument;

namespace {

using gallery_test::GalleryPlaceC;

// The browser's loaders of web pages, for the life of the object.
struct HttpLoadersC {
    // The destructor clears both the page loader and the XML address loader for http and https by
    // setting empty ones. This leaves later tests without the HTTP loaders.
    HttpLoadersC() { platform::InstallHttpPageLoader(); }
    ~HttpLoadersC() {
        for (const char* scheme : {"http", "https"}) {
            platform::SetPageLoader(scheme, {});
            platform::SetXmlAddressLoader(scheme, {});
        }
    }
    // Copying is deleted so the loaders are cleared only once.
    HttpLoadersC(const HttpLoadersC&) = delete;
    HttpLoadersC& operator=(const HttpLoadersC&) = delete;
};

class DescriptionDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser = platform::WebBrowserC::Create();
        ASSERT_TRUE(browser);
    }
    void TearDown() override { browser->Quit(); }

    void Show(const std::string& path) {
        // Waits until the browser reports the page complete, so OpenGdfDocument reads the loaded
        // document.
        ASSERT_EQ(browser->Navigate2("file://" + path, 0, {}), platform::S_OK);
        ASSERT_TRUE(
            browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
    }

    // A gallery with one recorded download and one stored file.
    std::unique_ptr<GalleryC> MakeRecordedGallery() {
        auto gallery = place.Create("Cats");
        CrawlOptionsC options;
        // maxDepth 3 and the start page are set so the tests can check that they survive the round
        // trip through a saved document.
        options.maxDepth = 3;
        gallery->AddDownload("http://example.com/cats.htm", &options);
        EXPECT_NE(place.Store(gallery.get(), "http://example.com/tabby.jpg"), nullptr);
        return gallery;
    }

    GalleryPlaceC place;
    platform::ComPtrC<platform::WebBrowserC> browser;
};

TEST_F(DescriptionDocumentTest, DownloadDescriptionFromElsewhereIsReadFromTheDocument) {
    const std::string path = place.scratch.File("web/cats-download.xml");
    // The document lies in a "web" folder outside the gallery's own folder. The test expects an
    // empty folder path for it.
    std::filesystem::create_directories(place.scratch.File("web"));
    ASSERT_TRUE(MakeRecordedGallery()->SaveDownloadDescription(path));
    Show(path);

    const std::unique_ptr<GalleryC> shown = OpenGdfDocument(browser.Get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetTypeText(), "download");
    EXPECT_EQ(shown->GetName(), "Cats");
    EXPECT_EQ(shown->GetFolderPath(), "");
    ASSERT_EQ(shown->GetDownloadCount(), 1);
    EXPECT_STREQ(shown->GetDownload(0)->GetStartPage(), "http://example.com/cats.htm");
    EXPECT_EQ(shown->GetDownload(0)->GetOptions()->maxDepth, 3);
}

TEST_F(DescriptionDocumentTest, FileListIsReadFromTheDocument) {
    const std::string path = place.scratch.File("cats-files.xml");
    ASSERT_TRUE(MakeRecordedGallery()->SaveFileList(path));
    Show(path);

    const std::unique_ptr<GalleryC> shown = OpenGdfDocument(browser.Get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetTypeText(), "filelist");
    const std::vector<GalleryFileC*> files = shown->GetFileList();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.front()->GetAddress(), "http://example.com/tabby.jpg");
}

TEST_F(DescriptionDocumentTest, GallerysOwnDescriptionOpensItsFolder) {
    MakeRecordedGallery();
    Show(place.FolderOf("Cats") + "/Cats.xml");

    const std::unique_ptr<GalleryC> shown = OpenGdfDocument(browser.Get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetTypeText(), "gallery");
    // A gallery's own description yields the gallery location as root and the gallery's folder as
    // its folder, with its stored file.
    EXPECT_EQ(shown->GetRootFolder(), place.Location());
    EXPECT_EQ(shown->GetFolderPath(), place.FolderOf("Cats"));
    EXPECT_EQ(shown->GetFileCount(), 1);
}

// A web server can serve a gallery's own description under a path that spells a folder of this
// machine (its host name standing for the first folder): what the web shows is no local file,
// and no folder of this machine becomes the shown gallery.
TEST_F(DescriptionDocumentTest, AGallerysDescriptionFromTheWebOpensNoFolder) {
    MakeRecordedGallery();
    const std::string path = place.FolderOf("Cats") + "/Cats.xml";
    // The absolute path is split at its second slash. For "/tmp/g/Cats/Cats.xml" the host is "tmp"
    // and the served path is "/g/Cats/Cats.xml", so the URL spells the local path.
    const size_t cut = path.find('/', 1);
    ASSERT_NE(cut, std::string::npos);
    const std::string host = path.substr(1, cut - 1);  // the first folder of the path
    test_support::HttpTestServerC server;
    ASSERT_TRUE(server.Start());
    server.SetResponse(path.substr(cut), test_support::HttpTestResponseC::Ok(
                                             test_support::ReadFile(path), "text/xml"));
    // Maps that host name to the test server so the browser reaches it.
    test_support::ScopedHostsFileC hosts({{host, server.GetHost()}});
    const HttpLoadersC loaders;
    ASSERT_EQ(browser->Navigate2("http://" + host + path.substr(cut), 0, {}), platform::S_OK);
    ASSERT_TRUE(browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
    // Asserting that the description is shown makes the nullptr below come from refusing a web
    // document, not from a failed load.
    ASSERT_TRUE(GetPageXmlDocument(browser.Get()));  // the description is shown

    EXPECT_EQ(OpenGdfDocument(browser.Get()), nullptr);
}

TEST_F(DescriptionDocumentTest, PagesThatAreNoDescriptionGiveNone) {
    const struct {
        const char* name;
        const char* content;
    } cases[] = {
        {"page.htm", "<html><body><p>Cats</p></body></html>"},
        {"other.xml", "<?xml version=\"1.0\"?><gallery name=\"Cats\" type=\"download\"/>"},
    };
    for (const auto& c : cases) {
        Show(place.scratch.Write(c.name, c.content));
        EXPECT_EQ(OpenGdfDocument(browser.Get()), nullptr) << c.name;
    }
}

TEST(NoToolbarPageTest, OnlyTheExactAddressIsThePage) {
    // Only the exact, same-case address without a query counts. The empty string does not.
    EXPECT_TRUE(IsNoToolbarPage("http://www.tervik.com/no-toolbar.htm"));
    EXPECT_FALSE(IsNoToolbarPage("http://www.tervik.com/No-Toolbar.htm"));
    EXPECT_FALSE(IsNoToolbarPage("http://www.tervik.com/no-toolbar.htm?x"));
    EXPECT_FALSE(IsNoToolbarPage(""));
}

}  // namespace
