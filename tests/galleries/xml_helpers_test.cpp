#include "galleries/format/xml_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "galleries/format/xml_escape.h"
#include "galleries/format/xml_namespaces.h"
#include "platform/xml/latin1_xml_text.h"
#include "tests/support/scratch_dir.h"

using galleries::AppendTextElement;
using galleries::AppendXmlChild;
using galleries::CreateGdfElement;
using galleries::CreateXmlDocument;
using galleries::GetXmlAttribute;
using galleries::GetXmlText;
using galleries::kGallerySelectionNamespaces;
using galleries::kGdfNamespace;
using galleries::kOptionsNamespace;
using galleries::kOptionsSelectionNamespaces;
using galleries::LoadXmlDocument;
using galleries::SaveXmlToString;
using galleries::SelectNodes;
using galleries::SelectNodesFromRoot;
using galleries::SelectNodesOfElement;
using galleries::SelectSingleNode;
using galleries::SelectSingleNodeOfElement;
using galleries::SetXmlAttribute;
using galleries::SetXmlText;
using galleries::TransformXmlText;
using galleries::XmlEscape;
using galleries::XmlNodeListC;

namespace {

using platform::XmlDocumentC;
using platform::XmlNodeC;

const std::string kFixtures = std::string(FM_FIXTURES_DIR) + "/xml/";

XmlDocumentC GalleryDocument(const std::string& text) {
    XmlDocumentC doc = CreateXmlDocument(false, kGallerySelectionNamespaces);
    EXPECT_TRUE(doc.LoadXml(text));
    return doc;
}

TEST(XmlHelpersTest, FailedLoadsLeaveAnEmptyUsableDocument) {
    const XmlDocumentC doc = CreateXmlDocument(false, kGallerySelectionNamespaces);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(LoadXmlDocument(doc, kFixtures + "missing.xml"));
    EXPECT_FALSE(LoadXmlDocument(doc, kFixtures + "malformed.xml"));
    EXPECT_FALSE(doc.GetDocumentElement());
    EXPECT_TRUE(LoadXmlDocument(doc, kFixtures + "latin1.xml"));
    EXPECT_TRUE(SelectSingleNode(doc, "//child::gdf:gallery[position()=1]"));
}

TEST(XmlHelpersTest, AttributesAndTexts) {
    const XmlDocumentC doc = GalleryDocument(
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"Cats\" empty=\"\">"
        "<description><category>pets</category></description></gallery>");
    const XmlNodeC gallery = doc.GetDocumentElement();
    EXPECT_EQ(GetXmlAttribute(gallery, "name"), "Cats");
    EXPECT_EQ(GetXmlAttribute(gallery, "empty"), "");
    EXPECT_EQ(GetXmlAttribute(gallery, "missing"), "");
    EXPECT_EQ(GetXmlAttribute(XmlNodeC(), "name"), "");
    EXPECT_TRUE(SetXmlAttribute(gallery, "type", "filelist"));
    EXPECT_EQ(GetXmlAttribute(gallery, "type"), "filelist");
    EXPECT_FALSE(SetXmlAttribute(doc.AsNode(), "type", "x"));

    const XmlNodeC category =
        SelectSingleNodeOfElement(gallery, "child::gdf:description/gdf:category");
    EXPECT_EQ(GetXmlText(category), "pets");
    EXPECT_TRUE(SetXmlText(category, "a&b"));
    EXPECT_EQ(GetXmlText(gallery), "a&b");
    EXPECT_FALSE(SelectSingleNodeOfElement(doc.AsNode(), "//gdf:category"));
}

TEST(XmlHelpersTest, NodeListsAndCounts) {
    const XmlDocumentC doc = GalleryDocument(
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\"><download>"
        "<file name=\"a\"/><file name=\"b\"/></download></gallery>");
    int count = -1;
    EXPECT_EQ(SelectNodesFromRoot(doc, "//descendant::gdf:file", &count).size(), 2u);
    EXPECT_EQ(count, 2);

    count = 7;
    EXPECT_TRUE(SelectNodes(doc.GetDocumentElement(), "child::gdf:nothing", &count).empty());
    EXPECT_EQ(count, 7);  // untouched when nothing is found
    EXPECT_TRUE(SelectNodesFromRoot(doc, "child::gdf:nothing", &count).empty());
    EXPECT_EQ(count, 0);
    count = 7;
    EXPECT_TRUE(SelectNodesOfElement(doc.AsNode(), "//gdf:file", &count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(
        SelectNodesOfElement(doc.GetDocumentElement(), "gdf:download/gdf:file", nullptr).size(),
        2u);
    EXPECT_TRUE(SelectNodesFromRoot(CreateXmlDocument(false, ""), "//x", &count).empty());
}

TEST(XmlHelpersTest, BuildsASearchResultFromIndexElements) {
    const XmlDocumentC index = GalleryDocument(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<index xmlns=\"http://www.tervik.com/fetchmere/gdf\">"
        "<gallery name=\"Birds\"><files>3</files></gallery>"
        "<gallery name=\"Caf\xC3\xA9\"><files>1</files></gallery></index>");
    const XmlDocumentC result = GalleryDocument(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<search-result xmlns=\"http://www.tervik.com/fetchmere/gdf\"/>");
    const XmlNodeC root = SelectSingleNode(result, "/gdf:search-result");
    ASSERT_TRUE(root);
    const XmlNodeC query = CreateGdfElement(result, "query");
    ASSERT_TRUE(AppendXmlChild(root, query, false));
    ASSERT_TRUE(AppendTextElement(result, query, "name", "a<b"));
    for (const XmlNodeC& gallery : SelectNodesFromRoot(index, "child::gdf:gallery", nullptr)) {
        ASSERT_TRUE(AppendXmlChild(root, gallery, true));
    }
    EXPECT_EQ(SelectNodesFromRoot(index, "child::gdf:gallery", nullptr).size(), 2u);

    const std::string text = SaveXmlToString(result);
    // The text is UTF-8 and says so: written out as it is, it reads back unchanged.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
    EXPECT_NE(text.find("<query><name>a&lt;b</name></query>"), std::string::npos) << text;
    EXPECT_NE(text.find("<gallery name=\"Caf\xC3\xA9\"><files>1</files></gallery>"),
              std::string::npos)
        << text;
    const XmlDocumentC reread = GalleryDocument(text);
    EXPECT_EQ(SelectNodesFromRoot(reread, "child::gdf:gallery", nullptr).size(), 2u);
    EXPECT_EQ(GetXmlText(SelectSingleNode(reread, "//gdf:query/gdf:name")), "a<b");
    const test_support::ScratchDirC scratch;
    const XmlDocumentC file = CreateXmlDocument(false, kGallerySelectionNamespaces);
    ASSERT_TRUE(LoadXmlDocument(file, scratch.Write("result.xml", text)));
    EXPECT_EQ(GetXmlAttribute(SelectSingleNode(file, "//gdf:gallery[2]"), "name"), "Caf\xC3\xA9");

    EXPECT_EQ(SaveXmlToString(CreateXmlDocument(false, "")), "");
    EXPECT_FALSE(AppendXmlChild(root, XmlNodeC(), true));
}

TEST(XmlHelpersTest, TransformsAnXmlTextIntoAPage) {
    std::string html;
    ASSERT_TRUE(TransformXmlText(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<search-result xmlns=\"http://www.tervik.com/fetchmere/gdf\"><gallery name=\"B\"/>"
        "</search-result>",
        "file://" + kFixtures + "results.xsl", &html));
    EXPECT_NE(html.find("<h2>B</h2>"), std::string::npos) << html;

    EXPECT_FALSE(TransformXmlText("<not-closed>", kFixtures + "results.xsl", &html));
    EXPECT_TRUE(html.empty());
    EXPECT_FALSE(TransformXmlText("<r/>", kFixtures + "missing.xsl", &html));
}

TEST(XmlHelpersTest, HandWrittenLatin1FileReadsBackUnchanged) {
    const std::string values[] = {"a&b<c>\"d'e", "caf\xC3\xA9 na\xC3\xAFve",
                                  "\xE2\x82\xAC \xC4\x81 \xF0\x9F\x98\x80",
                                  std::string("bell\x07 and tab\t", 15)};
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    text += std::string("<gallery xmlns=\"") + kGdfNamespace + "\" name=\"" + XmlEscape(values[0]) +
            "\">\n<description>\n";
    for (const std::string& value : values) {
        text += "<keyword>" + XmlEscape(value) + "</keyword>\n";
    }
    text += "</description>\n</gallery>\n";

    test_support::ScratchDirC scratch;
    const std::string path = scratch.Write("Cats.xml", platform::EncodeLatin1XmlText(text));
    const XmlDocumentC doc = CreateXmlDocument(false, kGallerySelectionNamespaces);
    ASSERT_TRUE(LoadXmlDocument(doc, path)) << doc.GetParseError().reason;
    EXPECT_EQ(GetXmlAttribute(SelectSingleNode(doc, "/gdf:gallery"), "name"), values[0]);
    const XmlNodeListC keywords = SelectNodesFromRoot(doc, "//gdf:keyword", nullptr);
    ASSERT_EQ(keywords.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(GetXmlText(keywords[i]), values[i]);
    }
    EXPECT_EQ(GetXmlText(keywords[3]), "bell and tab\t");  // the control character is dropped
}

TEST(XmlHelpersTest, OptionsTextBindsTheOptionsPrefix) {
    const XmlDocumentC doc = CreateXmlDocument(false, kOptionsSelectionNamespaces);
    ASSERT_TRUE(doc.LoadXml(std::string("<options xmlns=\"") + kOptionsNamespace +
                            "\"><MaxLinkDist>4</MaxLinkDist></options>"));
    const XmlNodeC root = SelectSingleNode(doc, "//child::options:options[position()=1]");
    EXPECT_EQ(
        GetXmlText(SelectSingleNodeOfElement(root, "child::options:MaxLinkDist[position()=1]")),
        "4");
}

}  // namespace
