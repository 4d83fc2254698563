/*
 * Tests XmlDocumentC loading from paths, file addresses, registered address loaders and in-memory
 * text, reporting failures through GetParseError, converting between Latin-1 files and UTF-8
 * program text, refusing outside content and entity blow-ups, and enforcing an optional node
 * limit. XmlDocumentC acts as a handle: even a const one can load and save, a failed load leaves
 * it empty but reusable, and a default-constructed one fails every call.
 */
#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/xml/xml_address_loader.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::XmlDocumentC;

const std::string kFixtures = std::string(FM_FIXTURES_DIR) + "/xml/";

TEST(XmlDocumentTest, LoadsFromPathFileAddressAndText) {
    const std::string path = kFixtures + "latin1.xml";
    // The same file by plain path, by file address, and by file address naming localhost.
    for (const std::string& location : {path, "file://" + path, "file://localhost" + path}) {
        const XmlDocumentC doc = XmlDocumentC::Create();
        ASSERT_TRUE(doc.Load(location)) << location << ": " << doc.GetParseError().reason;
        EXPECT_EQ(doc.GetDocumentElement().GetName(), "gallery");
        EXPECT_TRUE(doc.GetParseError().reason.empty());
    }
    const XmlDocumentC doc = XmlDocumentC::Create();
    ASSERT_TRUE(doc.LoadXml("<a><b>x</b></a>"));
    EXPECT_EQ(doc.GetDocumentElement().GetText(), "x");

    test_support::ScratchDirC scratch;
    const std::string spaced = scratch.Write("with space.xml", "<c/>");
    // %20 in the address is decoded to the space in the file name; doc is reused, and each load
    // replaces the document it held.
    EXPECT_TRUE(doc.Load("file://" + scratch.Path().string() + "/with%20space.xml"));
    EXPECT_EQ(doc.GetDocumentElement().GetName(), "c");
}

TEST(XmlDocumentTest, FailedLoadsTellWhyAndLeaveAnEmptyUsableDocument) {
    const XmlDocumentC doc = XmlDocumentC::Create();
    ASSERT_TRUE(doc.LoadXml("<old/>"));

    // The load fails after a good one, and the old document is dropped rather than kept.
    EXPECT_FALSE(doc.Load(kFixtures + "malformed.xml"));
    EXPECT_EQ(doc.GetParseError().line, 4);
    EXPECT_NE(doc.GetParseError().reason.find("mismatch"), std::string::npos)
        << doc.GetParseError().reason;
    EXPECT_FALSE(doc.GetDocumentElement());
    EXPECT_TRUE(doc.GetXml().empty());

    EXPECT_FALSE(doc.Load(kFixtures + "no-such-file.xml"));
    EXPECT_FALSE(doc.GetParseError().reason.empty());
    // A file address is accepted only for the local host.
    EXPECT_FALSE(doc.Load("file://otherhost/x.xml"));
    EXPECT_FALSE(doc.Load("gopher://example/x.xml"));
    EXPECT_NE(doc.GetParseError().reason.find("gopher"), std::string::npos);
    EXPECT_FALSE(doc.LoadXml(""));
    EXPECT_FALSE(doc.LoadXml("<a>"));

    ASSERT_TRUE(doc.LoadXml("<fresh/>"));
    EXPECT_EQ(doc.GetDocumentElement().GetName(), "fresh");
}

TEST(XmlDocumentTest, AddressesOfOtherSchemesGoThroughTheirLoader) {
    // Registered as "Test" and removed as "test", so scheme names compare without case; a false
    // return fails the load, and a null loader unregisters the scheme.
    platform::SetXmlAddressLoader("Test", [](const std::string& address, std::string* bytes) {
        if (address != "test://layout") {
            return false;
        }
        *bytes = "<toolband name=\"Download\"/>";
        return true;
    });
    const XmlDocumentC doc = XmlDocumentC::Create();
    EXPECT_TRUE(doc.Load("test://layout"));
    EXPECT_EQ(doc.GetDocumentElement().GetAttribute("name"), "Download");
    EXPECT_FALSE(doc.Load("test://missing"));
    platform::SetXmlAddressLoader("test", nullptr);
    EXPECT_FALSE(doc.Load("test://layout"));
}

TEST(XmlDocumentTest, Latin1FileReadsBackAsUtf8AndSavesInItsDeclaredEncoding) {
    const XmlDocumentC doc = XmlDocumentC::Create();
    // The gdf prefix must be bound before SelectSingleNode can use it in the path below.
    ASSERT_TRUE(doc.SetSelectionNamespaces("xmlns:gdf='http://www.tervik.com/fetchmere/gdf'"));
    ASSERT_TRUE(doc.Load(kFixtures + "latin1.xml"));
    // 0xE9 and 0xEF bytes, decimal and hexadecimal references, one above U+00FF.
    const std::string category = "Na\xC3\xAFve & \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xC4\x81";
    EXPECT_EQ(doc.GetDocumentElement().GetAttribute("name"), "Caf\xC3\xA9");
    EXPECT_EQ(doc.SelectSingleNode("//gdf:category").GetText(), category);

    test_support::ScratchDirC scratch;
    const std::string saved = scratch.File("saved.xml");
    ASSERT_TRUE(doc.Save(saved));
    const std::string bytes = test_support::ReadFile(saved);
    // rfind from position 0 checks that the file starts with the declaration.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("name=\"Caf\xE9\""), std::string::npos) << bytes;
    // In the saved bytes, characters of the single-byte range are single bytes, & is escaped as
    // &amp;, and characters beyond that range become decimal references.
    EXPECT_NE(bytes.find("Na\xEFve &amp; \xE9t\xE9 &#8364;&#257;"), std::string::npos) << bytes;

    // The in-memory text is the same document as program text, and reads back unchanged.
    const std::string text = doc.GetXml();
    EXPECT_NE(text.find("name=\"Caf\xC3\xA9\""), std::string::npos) << text;
    EXPECT_NE(text.find("encoding=\"ISO-8859-1\""), std::string::npos) << text;
    const XmlDocumentC again = XmlDocumentC::Create();
    again.SetSelectionNamespaces("xmlns:gdf='http://www.tervik.com/fetchmere/gdf'");
    // LoadXml reads the text as UTF-8 even though it declares ISO-8859-1, so it reloads to the
    // same category.
    ASSERT_TRUE(again.LoadXml(text));
    EXPECT_EQ(again.SelectSingleNode("//gdf:category").GetText(), category);
}

TEST(XmlDocumentTest, ProgramTextIsUtf8WhateverItsDeclarationSays) {
    const XmlDocumentC doc = XmlDocumentC::Create();
    ASSERT_TRUE(
        doc.LoadXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xC3\xA9\xC4\x81</r>"));
    EXPECT_EQ(doc.GetDocumentElement().GetText(), "\xC3\xA9\xC4\x81");
    test_support::ScratchDirC scratch;
    ASSERT_TRUE(doc.Save(scratch.File("out.xml")));
    EXPECT_NE(test_support::ReadFile(scratch.File("out.xml")).find("<r>\xE9&#257;</r>"),
              std::string::npos);

    // Without a declared encoding a document is saved as UTF-8.
    ASSERT_TRUE(doc.LoadXml("<r>\xC3\xA9</r>"));
    EXPECT_NE(doc.GetXml().find("<r>\xC3\xA9</r>"), std::string::npos) << doc.GetXml();
}

TEST(XmlDocumentTest, NothingOutsideTheDocumentIsLoaded) {
    const XmlDocumentC doc = XmlDocumentC::Create();
    // The file loads, but nothing from outside it reaches the element text or the serialized
    // document.
    ASSERT_TRUE(doc.Load(kFixtures + "xxe.xml")) << doc.GetParseError().reason;
    EXPECT_EQ(doc.GetDocumentElement().GetText().find("TOPSECRET"), std::string::npos);
    EXPECT_EQ(doc.GetXml().find("TOPSECRET"), std::string::npos);

    // The external DTD is not read: no default attribute, no entity from it.
    ASSERT_TRUE(doc.Load(kFixtures + "external_dtd.xml")) << doc.GetParseError().reason;
    EXPECT_FALSE(doc.GetDocumentElement().HasAttribute("injected"));
    EXPECT_EQ(doc.GetXml().find("TOPSECRET"), std::string::npos);

    // Entities that expand exponentially are refused.
    std::string laughs = "<!DOCTYPE l [<!ENTITY a0 \"lol\">";
    for (int i = 1; i < 12; ++i) {
        const std::string previous = "&a" + std::to_string(i - 1) + ";";
        std::string ten;
        for (int j = 0; j < 10; ++j)
            ten += previous;
        laughs += "<!ENTITY a" + std::to_string(i) + " \"" + ten + "\">";
    }
    laughs += "]><l>&a11;</l>";
    EXPECT_FALSE(doc.LoadXml(laughs));
}

TEST(XmlDocumentTest, NullHandleFailsSoftly) {
    // A default-constructed handle has no document; each call below returns its empty or failing
    // result instead of crashing.
    const XmlDocumentC none;
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.LoadXml("<a/>"));
    EXPECT_FALSE(none.GetDocumentElement());
    EXPECT_FALSE(none.CreateElement("a"));
    EXPECT_TRUE(none.SelectNodes("//a").empty());
    EXPECT_FALSE(none.Save("/nonexistent/x.xml"));
}

}  // namespace

// Each source has exactly four nodes as the node limit counts them.
TEST(XmlDocumentTest, ANodeLimitRefusesALargerDocumentAndNoneIsSetByDefault) {
    // In the pieces case, r, the text, the comment and the processing instruction make four, so
    // entity references do not split a run of text; in the CDATA case the section sits as its own
    // node between two text runs.
    struct CaseC {
        const char* what;
        const char* source;
    };
    const CaseC cases[] = {
        {"elements", "<r><a/><b/><c/></r>"},
        {"attributes", "<r a='1' b='2' c='3'/>"},
        {"a namespace declaration", "<r xmlns:p='urn:p' p:a='1'><p:b/></r>"},
        {"runs of text", "<r>one<a/>two</r>"},
        {"a run of text in pieces", "<r>one &amp; &lt; two<!--c--><?p x?></r>"},
        {"a CDATA section", "<r>a<![CDATA[b]]>c</r>"},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocumentC doc = XmlDocumentC::Create();
        doc.SetNodeLimit(4);
        EXPECT_TRUE(doc.LoadXml(c.source)) << doc.GetParseError().reason;
        // The same document, which has just loaded, is refused at 3, and the refusal drops what it
        // held.
        doc.SetNodeLimit(3);
        EXPECT_FALSE(doc.LoadXml(c.source));
        EXPECT_TRUE(doc.GetParseError().tooManyNodes);
        EXPECT_EQ(doc.GetParseError().reason, "The document has more than 3 nodes.");
        EXPECT_FALSE(doc.GetDocumentElement());
    }

    // The limit holds for files too; a document without one loads whatever its size.
    test_support::ScratchDirC dir;
    std::string large = "<r>";
    // r plus 20000 e elements is 20001 nodes, above the limit of 10000 set below.
    for (int i = 0; i < 20000; ++i) {
        large += "<e/>";
    }
    large += "</r>";
    const std::string path = dir.Write("large.xml", large);
    XmlDocumentC limited = XmlDocumentC::Create();
    limited.SetNodeLimit(10000);
    EXPECT_FALSE(limited.Load(path));
    EXPECT_TRUE(limited.GetParseError().tooManyNodes);
    XmlDocumentC unlimited = XmlDocumentC::Create();
    ASSERT_TRUE(unlimited.Load(path));
    EXPECT_EQ(unlimited.SelectNodes("/r/e").size(), 20000u);
    EXPECT_FALSE(unlimited.GetParseError().tooManyNodes);
}
