/*
 * Tests XPath selection on a sample document with a default namespace and a second prefixed one.
 * Prefixes take effect only through SetSelectionNamespaces, and the tests also cover nodes as
 * contexts, results in document order, attribute results, translate over UTF-8, and refusing
 * malformed namespace text while keeping the earlier bindings. LoadDoc sets the bindings before it
 * loads.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/xml/xml_document.h"

namespace {

using platform::XmlDocumentC;

const char kDoc[] =
    "<?xml version=\"1.0\"?>"
    "<gallery xmlns=\"urn:gdf\" xmlns:o=\"urn:other\" name=\"Cats\">"
    "<description><keyword>a</keyword><keyword>b</keyword></description>"
    "<download startpage=\"http://x/\"><file name=\"1.jpg\"/><file name=\"2.gif\"/></download>"
    "<o:file name=\"elsewhere\"/>"
    "</gallery>";

XmlDocumentC LoadDoc(const std::string& namespaces) {
    XmlDocumentC doc = XmlDocumentC::Create();
    // The bindings are set before the load; they also survive a later load.
    EXPECT_TRUE(doc.SetSelectionNamespaces(namespaces));
    EXPECT_TRUE(doc.LoadXml(kDoc));
    return doc;
}

TEST(XmlXPathTest, SelectionNamespacesBindPrefixes) {
    // Two blanks and both kinds of quote are accepted between and around declarations.
    const XmlDocumentC doc = LoadDoc("xmlns:g='urn:gdf'  xmlns:h=\"urn:other\"");
    // Two files lie in the default namespace. The third is in the other namespace, so only h finds
    // it.
    EXPECT_EQ(doc.SelectNodes("//g:file").size(), 2u);
    EXPECT_EQ(doc.SelectNodes("//h:file").size(), 1u);
    EXPECT_EQ(doc.SelectSingleNode("//child::g:gallery[position()=1]").GetAttribute("name"),
              "Cats");
    // The document's default namespace is no default for XPath: plain names match nothing.
    EXPECT_TRUE(doc.SelectNodes("//file").empty());
    // Prefixes of the document itself are not bound for XPath.
    EXPECT_TRUE(doc.SelectNodes("//o:file").empty());
    // Unbound prefixes and malformed expressions select nothing.
    EXPECT_TRUE(doc.SelectNodes("//x:file").empty());
    // An unclosed predicate gives an empty result rather than an error.
    EXPECT_TRUE(doc.SelectNodes("//g:file[").empty());
    EXPECT_FALSE(doc.SelectSingleNode("//g:nothing"));
}

TEST(XmlXPathTest, NodesAreContextsAndResultsComeInDocumentOrder) {
    const XmlDocumentC doc = LoadDoc("xmlns:g='urn:gdf'");
    const platform::XmlNodeC download = doc.SelectSingleNode("//g:download");
    // Evaluated with download as the context, so only its own children count.
    const auto files = download.SelectNodes("child::g:file");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].GetAttribute("name"), "1.jpg");
    EXPECT_EQ(files[1].GetAttribute("name"), "2.gif");
    EXPECT_TRUE(download.SelectNodes("child::g:keyword").empty());
    EXPECT_EQ(download.SelectSingleNode("@startpage").GetText(), "http://x/");
    EXPECT_EQ(download.SelectSingleNode("@startpage").GetType(), platform::XmlNodeType::kAttribute);
    // Steps through attributes back to elements, as the gallery search builds them.
    EXPECT_EQ(doc.SelectNodes("//g:gallery/@name[contains(translate(., 'CATS', 'cats'), "
                              "'cat')]/ancestor-or-self::g:gallery")
                  .size(),
              1u);
    // Namespace nodes never come back.
    EXPECT_TRUE(doc.GetDocumentElement().SelectNodes("namespace::*").empty());
}

TEST(XmlXPathTest, TranslateFoldsLatin1CapitalsInUtf8) {
    XmlDocumentC doc = XmlDocumentC::Create();
    ASSERT_TRUE(doc.LoadXml("<c>\xC3\x89T\xC3\x89</c>"));  // ÉTÉ
    // The capital and small letters are given as UTF-8 byte pairs and are mapped one character
    // each, not byte by byte.
    EXPECT_EQ(doc.SelectNodes("/c[contains(translate(., 'ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC3\x89', "
                              "'abcdefghijklmnopqrstuvwxyz\xC3\xA9'), '\xC3\xA9t\xC3\xA9')]")
                  .size(),
              1u);
}

TEST(XmlXPathTest, MalformedNamespaceTextKeepsTheEarlierBindings) {
    const XmlDocumentC doc = LoadDoc("xmlns:g='urn:gdf'");
    // An unquoted value, no xmlns prefix, an unclosed quote, an empty prefix, and no blank between
    // declarations. Each is refused.
    for (const char* bad : {"xmlns:g=urn:gdf", "g='urn:gdf'", "xmlns:g='urn:gdf", "xmlns:='x'",
                            "xmlns:g='a'xmlns:h='b'"}) {
        EXPECT_FALSE(doc.SetSelectionNamespaces(bad)) << bad;
    }
    // The stored text is exactly the last accepted one.
    EXPECT_EQ(doc.GetSelectionNamespaces(), "xmlns:g='urn:gdf'");
    EXPECT_EQ(doc.SelectNodes("//g:file").size(), 2u);
    // A default declaration is accepted and binds nothing; bindings outlive a new load.
    EXPECT_TRUE(doc.SetSelectionNamespaces("xmlns='urn:gdf' xmlns:g='urn:gdf'"));
    ASSERT_TRUE(doc.LoadXml(kDoc));
    EXPECT_EQ(doc.SelectNodes("//g:file").size(), 2u);
    // The accepted default declaration still leaves plain names matching nothing.
    EXPECT_TRUE(doc.SelectNodes("//file").empty());
}

}  // namespace
