/*
 * Exercises page loading in a browser made afresh for each test, with the page library loaded once
 * for the whole suite. It covers res addresses into that library and into copies of it placed in
 * folders with odd names, plain file paths, about:blank and an XML page. Load navigates, pumps
 * messages until the browser reports completion and hands back the document, which may be null.
 * Location reads back the address the browser settled on, so tests can check how an address was
 * escaped or normalised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/base/module.h"
#include "platform/base/percent_encoding.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/res_address.h"
#include "platform/html/html_element.h"
#include "platform/xml/xml_node.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/odd_folder_names.h"
#include "tests/support/scratch_dir.h"

namespace platform {
namespace {

using browser_test::FixtureAddress;
using browser_test::FixturePath;
using browser_test::IsComplete;
using browser_test::PumpUntil;

// Upper-cases byte by byte; the cast to unsigned char keeps bytes above 127 from reaching
// std::toupper as negative values.
std::string ToUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

class PagesTest : public ::testing::Test {
protected:
    // Loads the page library once and keeps its handle for every test in the suite; a failed load
    // is reported as a failure of the suite's setup.
    static void SetUpTestSuite() {
        pages = LoadLibrary(FM_TEST_PAGE_LIBRARY);
        ASSERT_NE(pages, nullptr);
    }

    void SetUp() override {
        browser = WebBrowserC::Create();
        ASSERT_TRUE(browser);
    }
    void TearDown() override { browser->Quit(); }

    // Waits for completion before asking for the document, so it gets the page for `address`
    // rather than one still loading. Failures are recorded with the address but do not stop the
    // test, and the returned pointer may then be null.
    ComPtrC<BrowserDocumentC> Load(const std::string& address) {
        EXPECT_EQ(browser->Navigate2(address, 0, {}), S_OK) << address;
        EXPECT_TRUE(PumpUntil([&] { return IsComplete(browser.Get()); })) << address;
        ComPtrC<BrowserDocumentC> document;
        browser->GetDocument(&document);
        return document;
    }

    std::string Location() {
        std::string address;
        browser->GetLocationURL(&address);
        return address;
    }

    static std::string ResAddress(const std::string& page) {
        return "res://" + std::string(FM_TEST_PAGE_LIBRARY) + "/" + page;
    }

    static inline ModuleHandle pages = nullptr;
    ComPtrC<WebBrowserC> browser;
};

TEST_F(PagesTest, ResPageLoadsWithItsFramesFromTheModule) {
    const ComPtrC<BrowserDocumentC> document = Load(ResAddress("resource_page.htm"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetHtmlDocument()->GetTitle(), "Resource page");
    // The frame's location name matches the title that resource_frame.htm shows when it is loaded
    // on its own in the next test.
    const std::vector<ComPtrC<WebBrowserI>> frames = document->GetFrameBrowsers();
    ASSERT_EQ(frames.size(), 1u);
    std::string frameName;
    frames[0]->GetLocationName(&frameName);
    EXPECT_EQ(frameName, "Resource frame");
}

TEST_F(PagesTest, ResAddressesCompareModuleAndPageWithoutCase) {
    // The system lower-cases the addresses of its own pages; upper case works the same.
    const std::string address = "res://" + ToUpper(FM_TEST_PAGE_LIBRARY) + "/RESOURCE_FRAME.HTM";
    const ComPtrC<BrowserDocumentC> document = Load(address);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetHtmlDocument()->GetTitle(), "Resource frame");
    // The location keeps the upper case that was asked for.
    EXPECT_EQ(Location(), address);
}

TEST_F(PagesTest, ResAddressesOfWhatIsNotThere) {
    for (const std::string& address :
         {ResAddress("missing.htm"), std::string("res:///no/such/module.so/resource_page.htm"),
          ResAddress("")}) {
        // A missing page, a module path that does not exist and an empty page name are all
        // reported as not found.
        EXPECT_FALSE(FindResAddressResource(address)) << address;
    }
    // A query and a fragment after the page name do not stop the lookup from finding the page.
    EXPECT_TRUE(FindResAddressResource(ResAddress("resource_page.htm?query#part")));
}

TEST_F(PagesTest, XmlDocumentsLoadFromResAddresses) {
    InstallResXmlLoader();
    const XmlDocumentC document = XmlDocumentC::Create();
    ASSERT_TRUE(document.Load(ResAddress("resource_data.xml")));
    EXPECT_EQ(document.SelectSingleNode("/data/item").GetText(), "from a resource");
}

TEST_F(PagesTest, PlainPathBecomesAnEscapedFileAddress) {
    test_support::ScratchDirC scratch;
    const std::string path =
        scratch.Write("a b#1/page.htm", test_support::ReadFile(FixturePath("plain.htm")));
    const ComPtrC<BrowserDocumentC> document = Load(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetHtmlDocument()->GetTitle(), "Plain page");
    // The space and the '#' in the folder name are percent-escaped, so "a b#1" becomes
    // "a%20b%231", while the slashes stay as they are.
    EXPECT_EQ(Location(), "file://" + scratch.Path().string() + "/a%20b%231/page.htm");
}

TEST_F(PagesTest, PagesLoadFromFoldersWhoseNamesAddressesEscape) {
    InstallResXmlLoader();
    test_support::ScratchDirC scratch;
    for (const char* name : test_support::kOddFolderNames) {
        // A module in such a folder: its pages, their frames and its XML documents.
        const std::string library = scratch.File(std::string(name) + "/pages.so");
        std::filesystem::create_directories(scratch.File(name));
        std::filesystem::copy_file(FM_TEST_PAGE_LIBRARY, library);
        // The copy is loaded before any address into it is used, and it is freed only after its
        // page, frame and XML data have been read.
        const ModuleHandle copy = LoadLibrary(library.c_str());
        ASSERT_NE(copy, nullptr) << name;
        // MakeResAddress escapes the folder name, which ResAddress's plain concatenation would not
        // do.
        const std::string page = MakeResAddress(library, "resource_page.htm");
        const ComPtrC<BrowserDocumentC> document = Load(page);
        ASSERT_TRUE(document) << name;
        EXPECT_EQ(document->GetHtmlDocument()->GetTitle(), "Resource page") << name;
        // The browser reports the escaped address unchanged.
        EXPECT_EQ(Location(), page);
        ASSERT_EQ(document->GetFrameBrowsers().size(), 1u) << name;
        std::string frameName;
        document->GetFrameBrowsers()[0]->GetLocationName(&frameName);
        EXPECT_EQ(frameName, "Resource frame") << name;
        const XmlDocumentC data = XmlDocumentC::Create();
        EXPECT_TRUE(data.Load(MakeResAddress(library, "resource_data.xml"))) << name;
        FreeLibrary(copy);

        // A file in such a folder, as a page and as an XML document.
        const std::string file = scratch.Write(std::string(name) + "/page.htm",
                                               test_support::ReadFile(FixturePath("plain.htm")));
        const ComPtrC<BrowserDocumentC> plain = Load(MakeFileAddress(file));
        ASSERT_TRUE(plain) << name;
        EXPECT_EQ(plain->GetHtmlDocument()->GetTitle(), "Plain page") << name;
        const std::string xml = scratch.Write(std::string(name) + "/data.xml", "<data>x</data>");
        // The fragment is ignored when the file is read. `data` is reused, so its content now
        // comes from data.xml.
        EXPECT_TRUE(data.Load(MakeFileAddress(xml) + "#part")) << name;
        EXPECT_EQ(data.SelectSingleNode("/data").GetText(), "x") << name;
    }
}

TEST_F(PagesTest, AboutBlankIsAnEmptyPage) {
    const ComPtrC<BrowserDocumentC> document = Load("ABOUT:BLANK");
    ASSERT_TRUE(document);
    // The address is matched without regard to case and reported in lower case.
    EXPECT_EQ(Location(), "about:blank");
    ASSERT_NE(document->GetHtmlDocument()->GetBody(), nullptr);
    EXPECT_EQ(document->GetHtmlDocument()->GetBody()->GetInnerText(), "");
    // about:blank gives an HTML document with an empty body and no XML document.
    EXPECT_FALSE(document->GetXmlDocument());
}

TEST_F(PagesTest, XmlPageIsShownAsAnXmlDocument) {
    const ComPtrC<BrowserDocumentC> document = Load(FixtureAddress("gallery.xml"));
    ASSERT_TRUE(document);
    const XmlDocumentC& xml = document->GetXmlDocument();
    ASSERT_TRUE(xml);
    // Binds the gdf prefix to the gallery namespace so that the XPath below can name qualified
    // elements.
    ASSERT_TRUE(xml.SetSelectionNamespaces("xmlns:gdf='urn:test:gallery'"));
    const XmlNodeC gallery = xml.SelectSingleNode("//child::gdf:gallery[position()=1]");
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery.GetText(), "Caf\u00e9");
    // The page shows the document's text.
    const std::string shown = document->GetHtmlDocument()->GetBody()->GetInnerText();
    // Besides the XML document, the HTML view's body text shows the source markup, with element
    // names and prefixes included.
    EXPECT_NE(shown.find("<gdf:name>Caf\u00e9</gdf:name>"), std::string::npos) << shown;
    std::string name;
    browser->GetLocationName(&name);
    // For an XML page, the location name is the page's address.
    EXPECT_EQ(name, FixtureAddress("gallery.xml"));
}

}  // namespace
}  // namespace platform
