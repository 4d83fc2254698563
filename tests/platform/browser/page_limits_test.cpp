// What a page may take of the browser: frames (how many, how deep, never a page that holds
// them), the memory its script and its frames' script share, and the time of its timers and of
// slow built-in functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/browser/page_budget.h"
#include "platform/browser/page_script.h"
#include "platform/html/html_attribute_bound.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"
#include "tests/platform/browser/page_script_fixture.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

using browser_test::PumpPending;
using browser_test::PumpUntil;

class PageLimitsTest : public browser_test::PageScriptTest {
protected:
    // The browsers of the shown page's frames and of theirs, depth first, with their depth.
    void CollectFrames(WebBrowserI* browser, int depth,
                       std::vector<std::pair<ComPtrC<WebBrowserI>, int>>* frames) {
        ComPtrC<BrowserDocumentC> document;
        if (browser->GetDocument(&document) != S_OK) {
            return;
        }
        for (const ComPtrC<WebBrowserI>& frame : document->GetFrameBrowsers()) {
            frames->emplace_back(frame, depth + 1);
            CollectFrames(frame.Get(), depth + 1, frames);
        }
    }

    std::vector<std::pair<ComPtrC<WebBrowserI>, int>> AllFrames() {
        std::vector<std::pair<ComPtrC<WebBrowserI>, int>> frames;
        CollectFrames(browser.Get(), 0, &frames);
        return frames;
    }

    static std::string Address(WebBrowserI* browser) {
        std::string address;
        browser->GetLocationURL(&address);
        return address;
    }

    size_t CountLogged(const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : log) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PageLimitsTest, AFrameNeverShowsAPageThatHoldsIt) {
    const std::string self = Page("self.htm",
                                  "<iframe src=\"self.htm#again\"></iframe>"
                                  "<iframe src=\"other.htm\"></iframe>");
    const std::string other = Page("other.htm",
                                   "<iframe src=\"self.htm\"></iframe>"
                                   "<iframe src=\"plain.htm\"></iframe>");
    const std::string plain = Page("plain.htm", "<p>plain</p><a id=back href=\"other.htm\">b</a>");
    Load(self);

    std::vector<std::string> shown;
    std::vector<std::pair<ComPtrC<WebBrowserI>, int>> frames = AllFrames();
    for (const auto& [frame, depth] : frames) {
        shown.push_back(std::to_string(depth) + " " + Address(frame.Get()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1 " + other, "2 " + plain}));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Page error in " + self + ": the frame " + self +
                           "#again was not loaded: a page that holds it has its address",
                       "Page error in " + other + ": the frame " + self +
                           " was not loaded: a page that holds it has its address"}));

    // A frame that is sent to a page that holds it later stays where it was.
    log.clear();
    ASSERT_EQ(frames[1].first->Navigate2(other, 0, {}), S_OK);
    PumpPending();
    EXPECT_EQ(Address(frames[1].first.Get()), plain);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Page error in " + other +
                       ": the frame was not loaded: a page that holds it has its address"}));
}

TEST_F(PageLimitsTest, FramesNestNoDeeperThanTheLimit) {
    const int pages = kMaxFrameDepth + 3;
    for (int i = 0; i < pages; ++i) {
        Page("level" + std::to_string(i) + ".htm",
             "<iframe src=\"level" + std::to_string(i + 1) + ".htm\"></iframe>");
    }
    Load(Page("level0.htm", "<iframe src=\"level1.htm\"></iframe>"));

    const auto frames = AllFrames();
    ASSERT_EQ(frames.size(), static_cast<size_t>(kMaxFrameDepth));
    EXPECT_EQ(frames.back().second, kMaxFrameDepth);
    EXPECT_EQ(Address(frames.back().first.Get()),
              "file://" + scratch.File("level" + std::to_string(kMaxFrameDepth) + ".htm"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Page error in file://" +
                          scratch.File("level" + std::to_string(kMaxFrameDepth) + ".htm") +
                          ": the frame file://" +
                          scratch.File("level" + std::to_string(kMaxFrameDepth + 1) + ".htm") +
                          " was not loaded: frames nest more than " +
                          std::to_string(kMaxFrameDepth) + " deep");
}

TEST_F(PageLimitsTest, APageAndItsFramesLoadNoMoreFramesThanTheLimitTogether) {
    // Eight frames, each with eight of its own: more than the page may load in all.
    std::string eight;
    for (int i = 0; i < 8; ++i) {
        eight += "<iframe src=\"about:blank\"></iframe>";
    }
    Page("eight.htm", eight);
    std::string top;
    for (int i = 0; i < 8; ++i) {
        top += "<iframe src=\"eight.htm\"></iframe>";
    }
    Load(Page("top.htm", top));

    EXPECT_EQ(AllFrames().size(), kMaxPageFrames);
    EXPECT_EQ(CountLogged("was not loaded: the page has loaded " + std::to_string(kMaxPageFrames) +
                          " frames"),
              size_t{8 + 64} - kMaxPageFrames);
}

TEST_F(PageLimitsTest, FramesShareTheScriptMemoryOfTheirPage) {
    SetPageScriptLimits({.timeMs = test_support::kWaitLimitMs, .memoryBytes = 8 << 20});
    // Six megabytes of text, kept: the page may hold it, but not once more beside it.
    const std::string fill =
        "<script>var chunk = new Array(100001).join('x'); var kept = [];"
        "while (kept.length < 60) { kept.push(chunk + kept.length); }"
        "document.title = 'filled';</script>";
    const std::string frame = Page("frame.htm", fill);
    Load(Page("top.htm", fill + "<iframe src=\"frame.htm\"></iframe>"));

    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "filled");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Script error in " + frame +
                       ": the script was stopped: it used more than 8388608 bytes of memory"}));
}

TEST_F(PageLimitsTest, ScriptsThatFillTheHeapEndWithItsMessageAndThePageStaysUsable) {
    SetPageScriptLimits({.timeMs = 60000, .memoryBytes = 8 << 20});
    // The page pushes objects for ever, catching every error, and keeps them: its frames find
    // the memory that they share with it (nearly) full.
    const std::string fill =
        "<script>var kept = []; for (;;) { try { kept.push({ n: kept.length }); } catch (e) {} }"
        "</script><script>document.title = 'next';</script>";
    const std::string frame = Page("frame.htm", fill);
    std::string frames;
    for (int i = 0; i < 10; ++i) {
        frames += "<iframe src=\"frame.htm#" + std::to_string(i) + "\"></iframe>";
    }
    const std::string address =
        Page("fill.htm",
             "<html><body>" + fill + frames +
                 "<button id=b onclick=\"document.title = 'clicked'\">b</button></body></html>");
    Load(address);
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "next");
    const std::string stop = ": the script was stopped: it used more than 8388608 bytes of memory";
    ASSERT_EQ(log.size(), 11u);
    EXPECT_EQ(log[0], "Script error in " + address + stop);
    for (size_t i = 1; i < log.size(); ++i) {
        const std::string start = "Script error in " + frame + "#" + std::to_string(i - 1);
        EXPECT_TRUE(log[i] == start + stop ||
                    log[i] == start + ": the script engine cannot be started")
            << log[i];
    }
    Shown()->Click(*Element("b"));
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "clicked");
}

TEST_F(PageLimitsTest, TheTimersOfAPageShareThePagesScriptTime) {
    // Times long enough that a busy machine cannot spend a run's time on the page's setting up.
    SetPageScriptLimits({.timeMs = 1000, .memoryBytes = 8 << 20});
    // Each run re-arms the timer and then works for 300 ms, well within the time of a run: the
    // runs end when they have used the page's script time (twice a run's), not each its own.
    const std::string address = Page("timers.htm", R"P(<html><body><script>
var runs = 0;
function Tick() {
    document.title = String(++runs);
    setTimeout(Tick, 0);
    var start = new Date().getTime();
    while (new Date().getTime() - start < 300) {}
}
setTimeout(Tick, 0);
</script></body></html>)P");
    Load(address);
    ASSERT_TRUE(PumpUntil([&] { return Shown()->GetBudget()->GetPageTimeLeft().count() <= 0; }));
    PumpPending();
    const std::string runs = Shown()->GetHtmlDocument()->GetTitle();
    EXPECT_GE(std::stoi(runs), 2);
    EXPECT_LE(std::stoi(runs), 8);
    // The run that found too little time left was stopped (one before it may have been
    // stopped at its own time, when the thread was kept from running).
    ASSERT_FALSE(log.empty());
    const std::string stopped = "Script error in " + address + ": the script was stopped: ";
    for (const std::string& line : log) {
        EXPECT_TRUE(line == stopped + "the page's script ran longer than 2000 ms in all" ||
                    line == stopped + "it ran longer than 1000 ms")
            << line;
    }
    // No timer runs again.
    PumpPending();
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), runs);
}

TEST_F(PageLimitsTest, ThePagesScriptElementsShareThePagesScriptTime) {
    SetPageScriptLimits({.timeMs = 200, .memoryBytes = 8 << 20});
    std::string page = "<html><head>";
    for (int i = 0; i < 5; ++i) {
        page += "<script>while (true) {}</script>";
    }
    page +=
        "<script>document.title = 'after';</script></head><body>"
        "<button id=b onclick=\"document.title = 'clicked'\">b</button></body></html>";
    const std::string address = Page("loops.htm", page);
    Load(address);
    // Two runs use the page's time; the other scripts never start.
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "");
    const std::string stopped =
        "Script error in " + address + ": the script was stopped: it ran longer than 200 ms";
    EXPECT_EQ(log, (std::vector<std::string>{stopped, stopped}));
    // What a person does still runs.
    Shown()->Click(*Element("b"));
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "clicked");
}

TEST_F(PageLimitsTest, ScriptsStoppedForMemorySpendThePagesScriptTime) {
    // Times long enough that a busy machine cannot spend the page's time on its first script.
    SetPageScriptLimits({.timeMs = 1000, .memoryBytes = 2 << 20});
    // Each script takes at least 200 ms before it fills the memory, so that no more than ten of
    // them fit in the page's 2000 ms.
    std::string page = "<html><head><script>var started = 0;</script>";
    for (int i = 0; i < 30; ++i) {
        page +=
            "<script>document.title = ++started; (function () {"
            "var t = Date.now(); while (Date.now() - t < 200) {}"
            "var kept = []; for (var i = 0; ; ++i) kept.push('fill' + i); })();</script>";
    }
    page += "<script>document.title = 'after';</script></head><body></body></html>";
    const std::string address = Page("fills.htm", page);
    Load(address);
    const std::string title = Shown()->GetHtmlDocument()->GetTitle();
    ASSERT_NE(title, "after");
    ASSERT_FALSE(title.empty());
    EXPECT_LE(std::stoi(title), 11);
    EXPECT_EQ(CountLogged("it used more than 2097152 bytes of memory"),
              static_cast<size_t>(std::stoi(title)) - CountLogged("ran longer than"));
}

TEST_F(PageLimitsTest, ALoopAroundASlowBuiltInFunctionIsStoppedInTime) {
    SetPageScriptLimits({.timeMs = 200, .memoryBytes = 32 << 20});
    // Each join takes long and runs few instructions of the script itself.
    const std::string address = Page("join.htm", R"P(<html><head>
<script>
var items = [];
for (var i = 0; i < 100000; i++) { items.push("item" + i); }
while (true) { try { items.join(","); } catch (e) {} }
</script>
<script>document.title = "next";</script></head></html>)P");
    Load(address);
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "next");
    EXPECT_EQ(log,
              (std::vector<std::string>{"Script error in " + address +
                                        ": the script was stopped: it ran longer than 200 ms"}));
}

TEST_F(PageLimitsTest, ALoopAroundALongSearchOrSortIsStoppedInTime) {
    SetPageScriptLimits({.timeMs = 200, .memoryBytes = 32 << 20});
    // Each call runs long inside the engine: a search compares the pattern at every place of the
    // text, a sort compares strings without making any.
    const std::string text =
        "var text = new Array(1 << 20).join('a'), pattern = new Array(4000).join('a') + 'b';";
    const std::string items =
        "var items = []; for (var i = 0; i < 100000; i++) { items.push('k' + (i * 7919 % 100003)); "
        "}";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {text, "text.indexOf(pattern)"},
        {text, "text.lastIndexOf(pattern)"},
        {text, "text.split(pattern)"},
        {text, "text.replace(pattern, 'x')"},
        {items, "items.sort(); items.reverse()"},
    };
    for (const auto& [setUp, call] : cases) {
        log.clear();
        const std::string address =
            Page("slow.htm", "<html><head><script>" + setUp + "while (true) { try { " + call +
                                 "; } catch (e) {} }</script><script>document.title = 'next';"
                                 "</script></head></html>");
        Load(address);
        EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "next") << call;
        EXPECT_EQ(log,
                  (std::vector<std::string>{"Script error in " + address +
                                            ": the script was stopped: it ran longer than 200 ms"}))
            << call;
    }
}

TEST_F(PageLimitsTest, APageWhoseElementsHaveTooManyAttributesSaysSo) {
    std::string many;
    for (int i = 0; i < 300; ++i) {
        many += " a" + std::to_string(i);
    }
    const std::string address =
        Page("crowded.htm", "<html><body><p" + many + ">p</p><i" + many + ">i</i></body></html>");
    Load(address);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Page error in " + address +
                       ": the page's elements keep no more than 256 attributes each: 88 were left "
                       "out"}));
}

TEST_F(PageLimitsTest, APageCutShortByItsMisplacedTagsSaysSo) {
    std::string page = "<html><body><p id=before>before</p>";
    for (int i = 0; i < 20000; ++i) {
        page += "<span>";
    }
    for (int i = 0; i < 5000; ++i) {
        page += "</b>";
    }
    const std::string address = Page("misplaced.htm", page + "<p id=after>after</p>");
    Load(address);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Page error in " + address +
                       ": the page was cut short: it has too many misplaced tags among elements "
                       "nested 20002 deep"}));
    EXPECT_NE(Element("before"), nullptr);
    EXPECT_EQ(Element("after"), nullptr);
}

TEST_F(PageLimitsTest, ContentSetWithAStartTagOfVeryManyAttributesKeepsTheBound) {
    SetPageScriptLimits({.timeMs = 60000, .memoryBytes = 32 << 20});
    const std::string address = Page("crowded.htm", R"P(<html><body><div id="out"></div><script>
var names = [];
for (var i = 0; i < 200000; i++) { names.push("a" + i); }
document.getElementById("out").innerHTML =
    "<p id=crowded " + names.join(" ") + ">text</p><a id=later href=later.htm>later</a>";
document.title = "set";
</script></body></html>)P");
    Load(address);
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "set");
    EXPECT_TRUE(log.empty()) << log[0];
    HtmlElementC* crowded = Element("crowded");
    ASSERT_NE(crowded, nullptr);
    EXPECT_TRUE(crowded->GetAttribute("a" + std::to_string(kMaxHtmlAttributes - 2)));
    EXPECT_FALSE(crowded->GetAttribute("a" + std::to_string(kMaxHtmlAttributes - 1)));
    ASSERT_NE(Element("later"), nullptr);
    EXPECT_EQ(Element("later")->GetHref(), "file://" + scratch.File("later.htm"));
}

TEST_F(PageLimitsTest, ContentSetAsHtmlSpendsTheScriptsTime) {
    // The page's script has a millisecond; parsing the content takes far longer, and the script
    // is stopped by it as by any other work.
    SetPageScriptLimits({.timeMs = 60000, .memoryBytes = 32 << 20, .pageTimeMs = 1});
    std::string content;
    for (int i = 0; i < 20000; ++i) {
        content += "&lt;i&gt;x&lt;/i&gt;";
    }
    const std::string address =
        Page("long.htm", "<html><body><div id=out title=\"" + content +
                             "\"></div><script>var out = document.getElementById('out');"
                             "out.innerHTML = out.title; document.title = 'after';</script>"
                             "</body></html>");
    Load(address);
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Script error in " + address +
                       ": the script was stopped: the page's script ran longer than 1 ms in all"}));
}

TEST_F(PageLimitsTest, ContentSetAgainAndAgainNestsDeepAndIsReadWhole) {
    SetPageScriptLimits({.timeMs = 60000, .memoryBytes = 32 << 20});
    // Each set nests two hundred levels inside what the last one made, eight thousand in all;
    // reading the document then walks all of it.
    const std::string address = Page("deep.htm", R"P(<html><body><div id="out"></div><script>
var levels = new Array(201).join("<div>");
var at = document.getElementById("out"), depth = 3;
for (var i = 0; i < 40; i++) {
  at.innerHTML = levels;
  while (at.children.length > 0) { at = at.children[0]; depth++; }
}
document.title = depth + " " + (document.body.innerHTML.length > 0) + " " + at.innerText.length;
</script></body></html>)P");
    Load(address);
    EXPECT_TRUE(log.empty()) << log[0];
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), std::to_string(3 + 40 * 200) + " true 0");
}

TEST_F(PageLimitsTest, ScriptThatFillsItsDocumentWithAttributesAndTextsIsStopped) {
    SetPageScriptLimits({.timeMs = 60000, .memoryBytes = 1 << 20});
    // A thousand values of four kilobytes each: four times what the page may add.
    std::string elements = "<select id=s>";
    for (int i = 0; i < 1000; ++i) {
        elements += "<option>o</option>";
    }
    elements += "</select>";
    for (int i = 0; i < 1000; ++i) {
        elements += "<b>b</b><input>";
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"attributes",
         "var p = document.getElementById('p');"
         "for (var i = 0; i < 1000; i++) { p.setAttribute('a' + i, big); }"},
        {"attribute properties",
         "var bs = document.getElementsByTagName('b');"
         "for (var i = 0; i < bs.length; i++) { bs[i].className = big; }"},
        {"field values",
         "var fs = document.getElementsByTagName('input');"
         "for (var i = 0; i < fs.length; i++) { fs[i].value = big; }"},
        {"option texts",
         "var os = document.getElementById('s').options;"
         "for (var i = 0; i < os.length; i++) { os[i].text = big; }"},
    };
    for (const auto& [what, fill] : cases) {
        log.clear();
        const std::string address = Page(
            "values.htm", "<html><head><title>before</title></head><body><p id=p>p</p>" + elements +
                              "<script>var big = new Array(4001).join('v');" + fill +
                              "</script><script>document.title = 'next';</script></body>"
                              "</html>");
        Load(address);
        EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "next") << what;
        ASSERT_EQ(log.size(), 1u) << what;
        EXPECT_EQ(log[0].rfind("Script error in " + address +
                                   ": RangeError: the page's script added more than 1048576 "
                                   "bytes to its document",
                               0),
                  0u)
            << what << ": " << log[0];
    }
}

TEST_F(PageLimitsTest, ScriptThatFillsItsDocumentIsStopped) {
    SetPageScriptLimits({.timeMs = test_support::kWaitLimitMs, .memoryBytes = 1 << 20});
    // Content replaced again and again costs nothing that stays; elements made and kept do.
    const std::string address = Page("fill.htm", R"P(<html><body><div id="out"></div><script>
var out = document.getElementById("out");
var block = new Array(500).join("<b>x</b>");
for (var i = 0; i < 100; i++) { out.innerHTML = block; }
document.title = "replaced";
</script><script>
var text = new Array(4000).join("y");
var made = [];
while (true) { var p = document.createElement("p"); p.innerText = text; made.push(p); }
</script></body></html>)P");
    Load(address);
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "replaced");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Script error in " + address +
                               ": RangeError: the page's script added more than 1048576 bytes "
                               "to its document",
                           0),
              0u)
        << log[0];
}

}  // namespace
}  // namespace platform
