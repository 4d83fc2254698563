/*
 * Tests TransformXml: turning data into an HTML page with a fixture sheet, failing on a non-sheet
 * or empty data, the external read policy, never writing files, use on several threads, and the
 * XslPolicyC bounds on nodes made, memory, time, steps and template nesting. When a bound stops a
 * transformation, the reason comes back through the optional last argument. Helpers build sheets
 * and data documents from text, a clock that advances only when it is read, and a template that
 * doubles a string. Each bounded case checks that a stopped call returns false, empties its output
 * and names the bound it hit, and that the bound does not reach later calls.
 */
#include "platform/xml/xml_transform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

using platform::XmlDocumentC;

// The fixtures folder macro with "/xml/" appended, so fixture file names join on directly.
const std::string kFixtures = std::string(FM_FIXTURES_DIR) + "/xml/";

XmlDocumentC LoadFile(const std::string& path) {
    XmlDocumentC doc = XmlDocumentC::Create();
    // A missing or broken fixture is reported with its path and the parser's reason.
    EXPECT_TRUE(doc.Load(path)) << path << ": " << doc.GetParseError().reason;
    return doc;
}

TEST(XmlTransformTest, TransformsIntoAnHtmlPage) {
    XmlDocumentC data = XmlDocumentC::Create();
    // The encoding is declared as ISO-8859-1 while the string holds non-ASCII UTF-8 bytes. The
    // checks below expect UTF-8 in the output.
    ASSERT_TRUE(data.LoadXml(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<search-result xmlns=\"http://www.tervik.com/fetchmere/gdf\">"
        "<gallery name=\"Z\xC3\xA9\xC4\x81\"/><gallery name=\"Birds\"/></search-result>"));
    const XmlDocumentC style = LoadFile(kFixtures + "results.xsl");
    // Kept so the last check can show that transforming does not change the data.
    const std::string before = data.GetXml();

    std::string html;
    ASSERT_TRUE(platform::TransformXml(data, style, {}, &html));
    EXPECT_NE(html.find("<html>"), std::string::npos) << html;
    EXPECT_NE(html.find("<title>Results</title>"), std::string::npos) << html;
    EXPECT_NE(html.find("Found 2"), std::string::npos) << html;
    const size_t birds = html.find("<h2>Birds</h2>");
    const size_t other = html.find("<h2>Z\xC3\xA9");  // UTF-8 again, not ISO-8859-1 bytes
    ASSERT_NE(birds, std::string::npos) << html;
    ASSERT_NE(other, std::string::npos) << html;
    // Birds comes first in the output although it is second in the data, so the output order is
    // set by the sheet, not by the document.
    EXPECT_LT(birds, other);
    // The data's namespace declaration does not appear in the page.
    EXPECT_EQ(html.find("xmlns:gdf"), std::string::npos);
    EXPECT_EQ(data.GetXml(), before);  // the data is unchanged
}

TEST(XmlTransformTest, FailsOnEmptyOrBrokenDocuments) {
    XmlDocumentC data = XmlDocumentC::Create();
    ASSERT_TRUE(data.LoadXml("<r/>"));
    XmlDocumentC notStyle = XmlDocumentC::Create();
    ASSERT_TRUE(notStyle.LoadXml("<r/>"));
    // Preset, so the check below proves that a failure clears the output.
    std::string out = "stale";
    // A document that is not a style sheet cannot transform.
    EXPECT_FALSE(platform::TransformXml(data, notStyle, {}, &out));
    EXPECT_TRUE(out.empty());
    // An empty, freshly created data document fails even with a valid sheet.
    EXPECT_FALSE(platform::TransformXml(XmlDocumentC::Create(), LoadFile(kFixtures + "results.xsl"),
                                        {}, &out));
}

TEST(XmlTransformTest, ExternalReadsOnlyWhenAllowedAndNeverWithEntities) {
    XmlDocumentC data = XmlDocumentC::Create();
    ASSERT_TRUE(data.LoadXml("<r/>"));
    const XmlDocumentC style = LoadFile(kFixtures + "reads_secret.xsl");

    std::string out;
    // Default policy. The result is ignored; only the absence of "inner" in the output is checked.
    platform::TransformXml(data, style, {}, &out);
    EXPECT_EQ(out.find("inner"), std::string::npos) << out;

    platform::XslPolicyC allow;
    allow.allowExternalReads = true;
    ASSERT_TRUE(platform::TransformXml(data, style, allow, &out));
    EXPECT_NE(out.find("inner:"), std::string::npos) << out;
    // Even with reads allowed, "TOPSECRET" must not appear, which is what the test's name calls
    // never with entities.
    EXPECT_EQ(out.find("TOPSECRET"), std::string::npos) << out;
}

TEST(XmlTransformTest, NeverWritesFiles) {
    test_support::ScratchDirC scratch;
    // The sheet is loaded from the scratch folder, where written.txt is then looked for.
    const std::string path =
        scratch.Write("writes_file.xsl", test_support::ReadFile(kFixtures + "writes_file.xsl"));
    XmlDocumentC data = XmlDocumentC::Create();
    ASSERT_TRUE(data.LoadXml("<r/>"));
    std::string out;
    platform::XslPolicyC allow;
    allow.allowExternalReads = true;
    // Reads are allowed and the result is ignored. Only the absence of the file matters.
    platform::TransformXml(data, LoadFile(path), allow, &out);
    EXPECT_FALSE(std::filesystem::exists(scratch.File("written.txt")));
}

}  // namespace

namespace {

// Documents are used on several threads at once (the index and the search run on their own).
TEST(XmlTransformTest, DocumentsOnSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    // Atomic, because all four threads add to it.
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 20; ++i) {
                XmlDocumentC data = XmlDocumentC::Create();
                data.SetSelectionNamespaces("xmlns:g='http://www.tervik.com/fetchmere/gdf'");
                // A name unique to the thread and loop pass, so each output can be matched to its
                // own data.
                const std::string name = std::to_string(t) + "-" + std::to_string(i);
                data.LoadXml(
                    "<search-result xmlns=\"http://www.tervik.com/fetchmere/gdf\">"
                    "<gallery name=\"" +
                    name + "\"/></search-result>");
                XmlDocumentC style = XmlDocumentC::Create();
                style.Load(kFixtures + "results.xsl");
                std::string html;
                // Short-circuits: the transform runs only when the selection finds exactly the one
                // gallery.
                if (data.SelectNodes("//g:gallery").size() != 1 ||
                    !platform::TransformXml(data, style, {}, &html) ||
                    html.find("<h2>" + name + "</h2>") == std::string::npos) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
}

// A sheet whose template calls itself twice: 2^depth elements.
XmlDocumentC DoublingSheet(int depth) {
    XmlDocumentC style = XmlDocumentC::Create();
    EXPECT_TRUE(style.LoadXml(
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:template match='/'><out><xsl:call-template name='t'>"
        "<xsl:with-param name='n' select='" +
        std::to_string(depth) +
        "'/></xsl:call-template></out></xsl:template>"
        "<xsl:template name='t'><xsl:param name='n'/><xsl:if test='$n &gt; 0'><e>"
        "<xsl:call-template name='t'><xsl:with-param name='n' select='$n - 1'/>"
        "</xsl:call-template><xsl:call-template name='t'><xsl:with-param name='n' "
        "select='$n - 1'/></xsl:call-template></e></xsl:if></xsl:template>"
        "</xsl:stylesheet>"));
    return style;
}

TEST(XmlTransformTest, ATransformationThatMakesTooManyNodesIsStopped) {
    XmlDocumentC data = XmlDocumentC::Create();
    ASSERT_TRUE(data.LoadXml("<r/>"));
    platform::XslPolicyC policy;
    // Depth 10 makes 1023 e elements plus out, well under 10000.
    policy.maxNodesMade = 10000;

    // Within the bound the result is whole.
    std::string out;
    std::string stop = "stale";
    ASSERT_TRUE(platform::TransformXml(data, DoublingSheet(10), policy, &out, &stop));
    EXPECT_TRUE(stop.empty());
    size_t elements = 0;
    // Counts the "<e" openings, searching again from one past each hit.
    for (size_t at = out.find("<e"); at != std::string::npos; at = out.find("<e", at + 1)) {
        ++elements;
    }
    EXPECT_EQ(elements, 1023u);

    // A sheet that would make 2^40 elements ends at the bound, and says so.
    EXPECT_FALSE(platform::TransformXml(data, DoublingSheet(40), policy, &out, &stop));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(stop, "the transformation made more than 10000 nodes");

    // The bound was the transformation's own: the next one on the thread has none.
    EXPECT_TRUE(platform::TransformXml(data, DoublingSheet(14), {}, &out, &stop));
    EXPECT_TRUE(stop.empty());
}

// The library was set up on this thread; a transformation on another thread keeps its bound too.
TEST(XmlTransformTest, TheBoundHoldsOnAThreadOtherThanTheOneThatSetTheLibraryUp) {
    XmlDocumentC data = XmlDocumentC::Create();
    ASSERT_TRUE(data.LoadXml("<r/>"));
    // Depth 17 makes 131071 elements, past the bound of 10000.
    const XmlDocumentC sheet = DoublingSheet(17);
    platform::XslPolicyC policy;
    policy.maxNodesMade = 10000;
    // Preset to true, so a false can only come from the call on the other thread.
    bool transformed = true;
    std::string stop;
    std::thread([&] {
        std::string out;
        transformed = platform::TransformXml(data, sheet, policy, &out, &stop);
    }).join();
    EXPECT_FALSE(transformed);
    EXPECT_EQ(stop, "the transformation made more than 10000 nodes");
}

// A style sheet of the given templates.
XmlDocumentC Sheet(const std::string& templates) {
    XmlDocumentC style = XmlDocumentC::Create();
    EXPECT_TRUE(style.LoadXml(
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>" +
        templates + "</xsl:stylesheet>"))
        << templates;
    return style;
}

// A document of the count's e elements in one root.
XmlDocumentC Elements(int count) {
    std::string xml = "<r>";
    for (int i = 0; i < count; ++i) {
        // The texts cycle from 0 to 6, so many elements share a value, which the comparisons in
        // the sheets depend on.
        xml += "<e>" + std::to_string(i % 7) + "</e>";
    }
    XmlDocumentC data = XmlDocumentC::Create();
    EXPECT_TRUE(data.LoadXml(xml + "</r>"));
    return data;
}

// A clock that moves on by `step` each time it is read.
std::function<std::chrono::steady_clock::time_point()> TickingClock(
    std::chrono::milliseconds step) {
    // now starts at the clock's epoch and advances by step on every call. Time therefore passes
    // only as often as the code reads the clock, and a time bound trips after a count of reads,
    // not of real milliseconds.
    return [step, now = std::chrono::steady_clock::time_point()]() mutable { return now += step; };
}

// A template d that doubles the string s n times and writes its length.
constexpr char kDoubling[] =
    "<xsl:template name='d'><xsl:param name='s'/><xsl:param name='n'/><xsl:choose>"
    "<xsl:when test='$n &gt; 0'><xsl:call-template name='d'>"
    "<xsl:with-param name='s' select='concat($s, $s)'/>"
    "<xsl:with-param name='n' select='$n - 1'/></xsl:call-template></xsl:when>"
    "<xsl:otherwise><xsl:value-of select='string-length($s)'/></xsl:otherwise>"
    "</xsl:choose></xsl:template>";

// The string "ab" has length 2, so n doublings give 2^(n+1) characters. For example, 21 gives
// 4194304, which is 2 << 21.
std::string CallDoubling(int times) {
    return "<xsl:call-template name='d'><xsl:with-param name='s' select='\"ab\"'/>"
           "<xsl:with-param name='n' select='" +
           std::to_string(times) + "'/></xsl:call-template>";
}

// The arguments `argument`, `times` over.
std::string Repeated(const std::string& argument, int times) {
    // A count of one or less yields the argument alone, with no separator.
    std::string arguments = argument;
    for (int i = 1; i < times; ++i) {
        arguments += ", " + argument;
    }
    return arguments;
}

struct HostileSheetC {
    const char* name;
    std::string templates;
    int elements;  // in the data document
    platform::XslPolicyC policy;
    // The exact reason the stopped call must report.
    std::string stop;
};

// Hostile sheets that make few nodes, each with a small bound of the kind it passes.
std::vector<HostileSheetC> HostileSheets() {
    // 1000 bytes of text. It is joined 8 times into k8 and 8 times again into k64, so k64 is 64000
    // bytes, and 64 copies of that come to 4096000, past 1048576.
    const std::string kilobyte(1000, 'k');
    return {
        {"a long loop: a template that calls itself twice, 2^40 calls",
         "<xsl:template match='/'><out><xsl:call-template name='t'>"
         "<xsl:with-param name='n' select='40'/></xsl:call-template></out></xsl:template>"
         "<xsl:template name='t'><xsl:param name='n'/><xsl:if test='$n &gt; 0'>"
         "<xsl:call-template name='t'><xsl:with-param name='n' select='$n - 1'/>"
         "</xsl:call-template><xsl:call-template name='t'><xsl:with-param name='n' "
         "select='$n - 1'/></xsl:call-template></xsl:if></xsl:template>",
         1,
         {.maxTime = std::chrono::milliseconds(100),
          .clock = TickingClock(std::chrono::milliseconds(1))},
         "the transformation ran longer than 100 ms"},
        {"a string doubled 40 times",
         "<xsl:template match='/'><out>" + CallDoubling(40) + "</out></xsl:template>" + kDoubling,
         1,
         {.maxMemoryBytes = 1 << 20},
         "the transformation took more than 1048576 bytes of memory"},
        {"one expression that joins a string of 64 kB 64 times",
         "<xsl:variable name='k' select='\"" + kilobyte + "\"'/>" +
             "<xsl:variable name='k8' select='concat(" + Repeated("$k", 8) + ")'/>" +
             "<xsl:variable name='k64' select='concat(" + Repeated("$k8", 8) + ")'/>" +
             "<xsl:template match='/'><out><xsl:value-of select='string-length(concat(" +
             Repeated("$k64", 64) + "))'/></out></xsl:template>",
         1,
         {.maxMemoryBytes = 1 << 20},
         "the transformation took more than 1048576 bytes of memory"},
        {"a kilobyte of text appended to one text node for each of 2000 elements",
         "<xsl:template match='/'><out><xsl:for-each select='//e'>"
         "<xsl:value-of select='\"" +
             kilobyte + "\"'/></xsl:for-each></out></xsl:template>",
         2000,
         {.maxMemoryBytes = 1 << 20},
         "the transformation took more than 1048576 bytes of memory"},
        {"for-each over a cross product of node sets",
         "<xsl:template match='/'><out><xsl:for-each select='//e'><xsl:for-each select='//e'>"
         "<xsl:for-each select='//e'/></xsl:for-each></xsl:for-each></out></xsl:template>",
         2000,
         {.maxSteps = 1000000},
         "the transformation took more than 1000000 steps"},
        {"one expression over a cross product of node sets",
         "<xsl:template match='/'><out><xsl:value-of select='count(//*[. = //*])'/></out>"
         "</xsl:template>",
         2000,
         {.maxSteps = 1000000},
         "the transformation took more than 1000000 steps"},
        // Ten to the nine comparisons, which allocate little: the clock, read rarely, stops the
        // expression where it is.
        {"one expression over a cross product of node sets that runs out of time",
         "<xsl:template match='/'><out><xsl:value-of select='count(//*[. = //*])'/></out>"
         "</xsl:template>",
         50000,
         {.maxTime = std::chrono::milliseconds(100),
          .clock = TickingClock(std::chrono::milliseconds(60))},
         "the transformation ran longer than 100 ms"},
        {"a template that calls itself without end",
         "<xsl:template match='/'><out><xsl:call-template name='t'/></out></xsl:template>"
         "<xsl:template name='t'><xsl:call-template name='t'/></xsl:template>",
         1,
         {},
         "the transformation nested its templates more than 3000 deep"},
    };
}

// Each stops at its bound and says which; the bounds hold on a thread other than the one that
// set the library up too.
TEST(XmlTransformTest, HostileSheetsStopAtTheirBounds) {
    // The kilobyte written for each of 2000 elements makes 2000000 bytes. The triple loop over
    // 2000 elements makes 8000000000 steps, and 2000 elements compared pairwise make about
    // 4000000, all past their bounds.
    for (const HostileSheetC& hostile : HostileSheets()) {
        SCOPED_TRACE(hostile.name);
        const XmlDocumentC data = Elements(hostile.elements);
        const XmlDocumentC sheet = Sheet(hostile.templates);
        // Each case runs on the test's thread and on a new one, since the bounds must hold on
        // both.
        for (const bool elsewhere : {false, true}) {
            SCOPED_TRACE(elsewhere ? "on another thread" : "on the test's thread");
            // Preset, so the check below proves that the stop cleared the output.
            std::string out = "stale";
            std::string stop;
            bool transformed = true;
            const auto transform = [&] {
                transformed = platform::TransformXml(data, sheet, hostile.policy, &out, &stop);
            };
            if (elsewhere) {
                std::thread(transform).join();
            } else {
                transform();
            }
            EXPECT_FALSE(transformed);
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(stop, hostile.stop);
        }
    }
}

TEST(XmlTransformTest, WithinTheBoundsASheetTransformsAsWithout) {
    const XmlDocumentC data = Elements(2000);
    // Doubling 17 times makes 262144 characters, well inside 64 MB.
    const std::vector<XmlDocumentC> sheets = {
        Sheet("<xsl:template match='/'><out>" + CallDoubling(17) + "</out></xsl:template>" +
              kDoubling),
        Sheet("<xsl:template match='/'><out><xsl:for-each select='//e'><p><xsl:value-of "
              "select='.'/></p></xsl:for-each><xsl:value-of select='count(//e[. = 3])'/></out>"
              "</xsl:template>"),
        LoadFile(kFixtures + "results.xsl"),
    };
    // The bounds of a page from the web.
    const platform::XslPolicyC bounded = {.maxNodesMade = 500000,
                                          .maxMemoryBytes = size_t{64} << 20,
                                          .maxTime = std::chrono::milliseconds(3600000),
                                          .maxSteps = 500000000};
    for (const XmlDocumentC& sheet : sheets) {
        // The unbounded output, which the bounded run must match byte for byte.
        std::string free;
        ASSERT_TRUE(platform::TransformXml(data, sheet, {}, &free));
        std::string out;
        std::string stop = "stale";
        EXPECT_TRUE(platform::TransformXml(data, sheet, bounded, &out, &stop)) << stop;
        EXPECT_TRUE(stop.empty());
        EXPECT_EQ(out, free);
    }
}

// The bounds were the transformation's own: the next one on the thread has none.
TEST(XmlTransformTest, TheBoundsEndWithTheTransformation) {
    const XmlDocumentC data = Elements(1);
    const XmlDocumentC sheet = Sheet("<xsl:template match='/'><out>" + CallDoubling(21) +
                                     "</out></xsl:template>" + kDoubling);
    std::string out;
    std::string stop;
    // Doubling 21 times makes 4194304 characters, past the 1048576 bytes allowed.
    EXPECT_FALSE(platform::TransformXml(data, sheet, {.maxMemoryBytes = 1 << 20}, &out, &stop));
    EXPECT_FALSE(stop.empty());
    ASSERT_TRUE(platform::TransformXml(data, sheet, {}, &out, &stop));
    EXPECT_NE(out.find(std::to_string(2 << 21)), std::string::npos) << out;
}

}  // namespace
