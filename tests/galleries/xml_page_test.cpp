/*
 * Checks the gallery XML helpers against a real browser. GetPageXmlDocument gives the XML document
 * of a shown XML page, and nothing for an HTML page or for a browser that has shown nothing.
 * TransformXmlIntoPage runs a style sheet over the given XML and puts the result into the shown
 * page's body. The fixture makes one browser per test, writes each page into a scratch folder,
 * navigates to it and pumps the thread's messages until the page is complete, so every check runs
 * against a loaded document.
 */
#include "galleries/format/xml_page.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/pages/browser_helpers.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_namespaces.h"
#include "platform/browser/web_browser.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/scratch_dir.h"

using engine::GetHtmlDocument;
using galleries::GetPageXmlDocument;
using galleries::GetXmlAttribute;
using galleries::kGdfNamespace;
using galleries::SelectSingleNode;
using galleries::TransformXmlIntoPage;

namespace {

// The fixture style sheet; the failure test appends a suffix to this path to name a file that does
// not exist.
const std::string kStyleSheet = "file://" + std::string(FM_FIXTURES_DIR) + "/xml/results.xsl";
// Two galleries in the gallery namespace, Cats before Birds; the transform test expects Birds
// before Cats in the output, the reverse of their order here.
const std::string kSearchResult = std::string("<search-result xmlns=\"") + kGdfNamespace +
                                  "\"><gallery name=\"Cats\"/><gallery name=\"Birds\"/>"
                                  "</search-result>";

class XmlPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser = platform::WebBrowserC::Create();
        ASSERT_TRUE(browser);
    }
    void TearDown() override { browser->Quit(); }

    // An ASSERT inside this void helper only returns from the helper, so the calling test goes on
    // even after a failed navigation.
    void Show(const std::string& name, const std::string& content) {
        const std::string address = "file://" + scratch.Write(name, content);
        ASSERT_EQ(browser->Navigate2(address, 0, {}), platform::S_OK);
        // Navigate2 only starts the load; pumping until the page is complete is what makes its
        // document readable by the checks that follow.
        ASSERT_TRUE(
            browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
    }

    std::string BodyHtml() { return GetHtmlDocument(browser.Get())->GetBody()->GetInnerHtml(); }

    test_support::ScratchDirC scratch;
    platform::ComPtrC<platform::WebBrowserC> browser;
};

TEST_F(XmlPageTest, XmlDocumentOfAnXmlPageWithTheGalleryPrefixes) {
    // Before any navigation there is no page, so there is no XML document.
    EXPECT_FALSE(GetPageXmlDocument(browser.Get()));
    Show("Cats.xml", std::string("<?xml version=\"1.0\"?><gallery xmlns=\"") + kGdfNamespace +
                         "\" name=\"Cats\"/>");
    const platform::XmlDocumentC document = GetPageXmlDocument(browser.Get());
    ASSERT_TRUE(document);
    // The page declares the namespace only as a default, so the gdf prefix in this query resolves
    // only through the prefixes the returned document is set up with.
    EXPECT_EQ(GetXmlAttribute(SelectSingleNode(document, "/gdf:gallery"), "name"), "Cats");
}

TEST_F(XmlPageTest, HtmlPageHasNoXmlDocument) {
    Show("page.htm", "<html><body><p>HTML</p></body></html>");
    EXPECT_FALSE(GetPageXmlDocument(browser.Get()));
}

TEST_F(XmlPageTest, TransformReplacesTheBodyOfTheShownPage) {
    // With nothing shown there is no page to write into, and the transform returns false.
    EXPECT_FALSE(TransformXmlIntoPage(browser.Get(), kSearchResult, kStyleSheet));
    // The shown XML page is the target, and none of its own content may remain after the
    // transform.
    Show("found.xml", "<?xml version=\"1.0\"?><waiting/>");
    ASSERT_TRUE(TransformXmlIntoPage(browser.Get(), kSearchResult, kStyleSheet));
    const std::string html = BodyHtml();
    EXPECT_NE(html.find("<h2>Birds</h2>"), std::string::npos) << html;
    EXPECT_LT(html.find("Birds"), html.find("Cats")) << html;
    EXPECT_EQ(html.find("waiting"), std::string::npos) << html;
}

TEST_F(XmlPageTest, FailedTransformLeavesThePageAlone) {
    Show("page.htm", "<html><body><p>Kept</p></body></html>");
    const std::string before = BodyHtml();
    // Neither malformed XML nor a style sheet that cannot be loaded may change the body, which is
    // compared with its earlier copy below.
    EXPECT_FALSE(TransformXmlIntoPage(browser.Get(), "<search-result>", kStyleSheet));
    EXPECT_FALSE(TransformXmlIntoPage(browser.Get(), kSearchResult, kStyleSheet + ".missing"));
    EXPECT_EQ(BodyHtml(), before);
}

}  // namespace
