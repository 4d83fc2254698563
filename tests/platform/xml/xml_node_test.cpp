/*
 * Tests the node handle over parsed documents: the type, name and text of each kind of node,
 * getting, setting and removing attributes, moving children with their order kept, handles that
 * outlive their document handle or a reload, deep and shallow clones, and copies between documents
 * that keep their namespaces. Parse builds a document from text, and ChildNames lists the names of
 * an element's child elements so that order can be compared. Nodes are picked out by XPath and
 * compared by handle equality.
 */
#include "platform/xml/xml_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml/xml_document.h"

namespace {

using platform::XmlDocumentC;
using platform::XmlNodeC;
using platform::XmlNodeType;

XmlDocumentC Parse(const std::string& text) {
    XmlDocumentC doc = XmlDocumentC::Create();
    // EXPECT rather than ASSERT, so the document is still returned and the failure message carries
    // the parser's reason.
    EXPECT_TRUE(doc.LoadXml(text)) << doc.GetParseError().reason;
    return doc;
}

std::vector<std::string> ChildNames(const XmlNodeC& node) {
    std::vector<std::string> names;
    for (const XmlNodeC& child : node.GetChildElements()) {
        names.push_back(child.GetName());
    }
    return names;
}

TEST(XmlNodeTest, KindsNamesAndTexts) {
    const XmlDocumentC doc = Parse(
        "<?xml version=\"1.0\"?><p:r xmlns:p=\"urn:p\" a=\"1\"><!--c--><?pi data?>"
        "t1<e>t2<f> t3 </f></e><![CDATA[<x>]]></p:r>");
    const XmlNodeC root = doc.GetDocumentElement();
    EXPECT_EQ(doc.AsNode().GetType(), XmlNodeType::kDocument);
    EXPECT_EQ(doc.AsNode().GetName(), "#document");
    EXPECT_EQ(root.GetType(), XmlNodeType::kElement);
    EXPECT_EQ(root.GetName(), "p:r");
    EXPECT_EQ(root.GetNamespaceUri(), "urn:p");
    // Text gathers the text and CDATA content below the node, keeping the blanks around " t3 " and
    // the CDATA as literal "<x>", but leaves out the comment "c" and the instruction's "data".
    EXPECT_EQ(root.GetText(), "t1t2 t3 <x>");
    EXPECT_EQ(doc.AsNode().GetText(), "t1t2 t3 <x>");

    struct KindC {
        const char* xpath;
        XmlNodeType type;
        const char* name;
        const char* text;
    };
    // Each row gives an XPath, then the expected type, name and text. Comments and text nodes take
    // fixed "#" names, and an instruction takes its target as its name and its data as its text.
    const KindC kinds[] = {
        {"/*/@a", XmlNodeType::kAttribute, "a", "1"},
        {"/*/comment()", XmlNodeType::kComment, "#comment", "c"},
        {"/*/processing-instruction()", XmlNodeType::kProcessingInstruction, "pi", "data"},
        {"/*/text()[1]", XmlNodeType::kText, "#text", "t1"},
        {"/*/e", XmlNodeType::kElement, "e", "t2 t3 "},
    };
    for (const auto& k : kinds) {
        const XmlNodeC node = doc.SelectSingleNode(k.xpath);
        // ASSERT ends the test on a missing node, so the checks below never run on an empty
        // handle.
        ASSERT_TRUE(node) << k.xpath;
        EXPECT_EQ(node.GetType(), k.type) << k.xpath;
        EXPECT_EQ(node.GetName(), k.name) << k.xpath;
        EXPECT_EQ(node.GetText(), k.text) << k.xpath;
    }
    // The last child node is the CDATA section, which has its own type and is not reported as
    // text.
    EXPECT_EQ(doc.SelectSingleNode("/*/node()[last()]").GetType(), XmlNodeType::kCDataSection);
}

TEST(XmlNodeTest, AttributesGetSetRemove) {
    const XmlDocumentC doc = Parse("<r a=\"1\" empty=\"\"/>");
    const XmlNodeC r = doc.GetDocumentElement();
    EXPECT_EQ(r.GetAttribute("a"), "1");
    EXPECT_EQ(r.GetAttribute("empty"), "");
    // An empty attribute and a missing one both read as "". Only HasAttribute tells them apart.
    EXPECT_EQ(r.GetAttribute("missing"), "");
    EXPECT_TRUE(r.HasAttribute("empty"));
    EXPECT_FALSE(r.HasAttribute("missing"));

    // Markup characters, both quotes, an already escaped entity and UTF-8 bytes. The round trip
    // below shows they are escaped on output and come back unchanged, with "&amp;" kept as literal
    // text.
    const std::string special = "a&b<c>\"d'e &amp; \xC3\xA9";
    EXPECT_TRUE(r.SetAttribute("b", special));
    EXPECT_TRUE(r.SetAttribute("a", "2"));
    // Held before the removal, to show that the handle still reads afterwards.
    const XmlNodeC attribute = r.SelectSingleNode("@a");
    EXPECT_TRUE(r.RemoveAttribute("a"));
    // The attribute is already gone, so a second removal reports false.
    EXPECT_FALSE(r.RemoveAttribute("a"));
    EXPECT_EQ(attribute.GetText(), "2");  // a removed attribute stays readable

    const XmlDocumentC again = Parse(doc.GetXml());
    EXPECT_EQ(again.GetDocumentElement().GetAttribute("b"), special);
    EXPECT_FALSE(again.GetDocumentElement().HasAttribute("a"));
    // Only elements take attributes, so setting one on a text node fails.
    EXPECT_FALSE(doc.SelectSingleNode("//text()").SetAttribute("x", "y"));
}

TEST(XmlNodeTest, ChildOperationsKeepOrderAndDetachedNodesStayValid) {
    const XmlDocumentC doc = Parse("<r><a/><b/><c/></r>");
    const XmlNodeC r = doc.GetDocumentElement();
    const XmlNodeC a = doc.SelectSingleNode("/r/a");
    const XmlNodeC b = doc.SelectSingleNode("/r/b");
    const XmlNodeC c = doc.SelectSingleNode("/r/c");

    const XmlNodeC d = doc.CreateElement("d");
    EXPECT_EQ(r.AppendChild(d), d);
    EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"a", "b", "c", "d"}));
    // c is moved from the end to before a, not copied, so the list still has four names.
    EXPECT_TRUE(r.InsertBefore(c, a));  // moves within the document
    EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_EQ(r.RemoveChild(a), a);
    EXPECT_FALSE(r.RemoveChild(a));
    // a, which was detached above, takes b's place. The returned b is left without a parent but
    // stays readable.
    EXPECT_EQ(r.ReplaceChild(a, b), b);
    EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"c", "a", "d"}));
    EXPECT_FALSE(b.GetParent());
    EXPECT_EQ(b.GetName(), "b");

    // Text nodes appended side by side stay separate nodes.
    const XmlNodeC t1 = doc.CreateTextNode("x");
    const XmlNodeC t2 = doc.CreateTextNode("y");
    ASSERT_TRUE(d.AppendChild(t1));
    ASSERT_TRUE(d.AppendChild(t2));
    EXPECT_EQ(d.GetText(), "xy");
    EXPECT_EQ(t2.GetParent(), d);

    // Setting an element's text replaces its children; the old ones stay valid.
    EXPECT_TRUE(d.SetText("z&<"));
    // SetText stores the characters literally. GetXml escapes them as "&amp;&lt;", and t1, the old
    // child, still reads "x".
    EXPECT_EQ(d.GetText(), "z&<");
    EXPECT_EQ(t1.GetText(), "x");
    EXPECT_NE(doc.GetXml().find("<d>z&amp;&lt;</d>"), std::string::npos) << doc.GetXml();

    // Not allowed: a node into its own subtree, a second document element, an attribute.
    EXPECT_FALSE(a.AppendChild(r));
    EXPECT_FALSE(a.AppendChild(a));
    // The document already has r as its element, so a second one is refused.
    EXPECT_FALSE(doc.AsNode().AppendChild(doc.CreateElement("second")));
    EXPECT_FALSE(r.AppendChild(r.SelectSingleNode("@x")));
    // The document node itself can never become a child.
    EXPECT_FALSE(r.AppendChild(doc.AsNode()));
}

TEST(XmlNodeTest, NodesOutliveTheirDocumentHandlesAndReloads) {
    // Empty handles, filled inside the scope so that they outlive the document handle.
    XmlNodeC kept;
    XmlNodeC removed;
    {
        const XmlDocumentC doc = Parse("<r><a>one</a><b>two</b></r>");
        kept = doc.SelectSingleNode("/r/a");
        removed = doc.GetDocumentElement().RemoveChild(doc.SelectSingleNode("/r/b"));
        // A reload while the handles still hold nodes of the old tree.
        ASSERT_TRUE(doc.LoadXml("<other/>"));
        EXPECT_EQ(kept.GetText(), "one");
    }
    // The document handle is out of scope, yet the node and its parent still read.
    EXPECT_EQ(kept.GetText(), "one");
    EXPECT_EQ(kept.GetParent().GetName(), "r");
    EXPECT_EQ(removed.GetText(), "two");
    // The node still belongs to the old tree, but its owner document handle shows the reloaded
    // content.
    EXPECT_EQ(kept.GetOwnerDocument().GetDocumentElement().GetName(), "other");
}

TEST(XmlNodeTest, ClonesDeepAndShallow) {
    const XmlDocumentC doc = Parse("<r><e a=\"1\"><f>t</f></e></r>");
    const XmlNodeC e = doc.SelectSingleNode("/r/e");
    // A deep clone copies the whole subtree. A shallow clone copies the element and its attributes
    // but no children, and both clones come back detached.
    const XmlNodeC deep = e.Clone(true);
    const XmlNodeC shallow = e.Clone(false);
    EXPECT_FALSE(deep.GetParent());
    EXPECT_EQ(deep.GetText(), "t");
    EXPECT_EQ(deep.GetAttribute("a"), "1");
    EXPECT_EQ(shallow.GetAttribute("a"), "1");
    EXPECT_TRUE(shallow.GetChildElements().empty());
    ASSERT_TRUE(doc.GetDocumentElement().AppendChild(deep));
    // The appended deep clone adds a second f to the first one.
    EXPECT_EQ(doc.SelectNodes("//f").size(), 2u);
    // The document node cannot be cloned, so the result is an empty handle.
    EXPECT_FALSE(doc.AsNode().Clone(true));
}

TEST(XmlNodeTest, CopiesAcrossDocumentsKeepNamespaces) {
    XmlDocumentC source = Parse(
        "<gallery xmlns=\"urn:gdf\" xmlns:o=\"urn:o\" name=\"Cats\">"
        "<description o:mark=\"m\"><category>pets</category></description></gallery>");
    source.SetSelectionNamespaces("xmlns:g='urn:gdf'");
    XmlDocumentC target = Parse(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<index xmlns=\"urn:gdf\"/>");
    target.SetSelectionNamespaces("xmlns:g='urn:gdf' xmlns:h='urn:o'");

    const XmlNodeC description = source.SelectSingleNode("//g:description");
    // Appending a node from another document returns the node placed in the target, which may
    // differ from the argument.
    const XmlNodeC copy = target.GetDocumentElement().AppendChild(description.Clone(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.GetOwnerDocument().GetDocumentElement(), target.GetDocumentElement());
    EXPECT_EQ(description.GetParent().GetName(), "gallery");  // the source stays
    // Dropping the source shows that the copy holds nothing of it.
    source = XmlDocumentC();  // the copy does not depend on the source

    EXPECT_EQ(target.SelectSingleNode("/g:index/g:description/g:category").GetText(), "pets");
    EXPECT_EQ(target.SelectSingleNode("//g:description/@h:mark").GetText(), "m");

    // Reloaded from its text the namespaces are still right, and the default namespace is
    // not declared again on the copy.
    const std::string text = target.GetXml();
    // The target declares only the default namespace, so the o prefix is declared again on the
    // copied element that uses it.
    EXPECT_NE(text.find("<description xmlns:o=\"urn:o\" o:mark=\"m\">"), std::string::npos) << text;
    XmlDocumentC reread = Parse(text);
    reread.SetSelectionNamespaces("xmlns:g='urn:gdf'");
    EXPECT_EQ(reread.SelectNodes("/g:index/g:description/g:category").size(), 1u);

    // A created element of a namespace appended under an element of the same namespace.
    const XmlNodeC element = target.CreateElement("gallery", "urn:gdf");
    ASSERT_TRUE(target.GetDocumentElement().AppendChild(element));
    // The new element's namespace equals the parent's default, so it is written with no prefix and
    // no declaration.
    EXPECT_NE(target.GetXml().find("<gallery/>"), std::string::npos) << target.GetXml();
    const XmlNodeC foreign = target.CreateElement("x:item", "urn:x");
    ASSERT_TRUE(element.AppendChild(foreign));
    EXPECT_EQ(foreign.GetNamespaceUri(), "urn:x");
    // A prefixed name in a namespace no ancestor declares gets its own declaration.
    EXPECT_NE(target.GetXml().find("<x:item xmlns:x=\"urn:x\"/>"), std::string::npos);
}

}  // namespace
