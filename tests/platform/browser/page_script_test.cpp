/*
 * Tests page script in the browser end to end: each test loads a page from the scratch folder or
 * the test library, lets its script run, and checks the document, the script log or the recording
 * sink. The tests cover the order of scripts at load, error logging, clicks and fired events,
 * navigation through BeforeNavigate2, and properties put by the system. They also cover the object
 * model, timers, limits on runaway scripts, and the names that script must not reach.
 */
#include <gtest/gtest.h>

#include "platform/base/module.h"
#include "platform/browser/page_script.h"
#include "platform/html/html_element.h"
#include "platform/html/html_form_elements.h"
#include "tests/platform/browser/page_script_fixture.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

using browser_test::PageScriptTest;
using browser_test::PumpUntil;

TEST_F(PageScriptTest, ScriptsFromResourcesAndInlineRunAtLoadInOrder) {
    ASSERT_NE(LoadLibrary(FM_TEST_PAGE_LIBRARY), nullptr);
    Load("res://" + std::string(FM_TEST_PAGE_LIBRARY) + "/script_page.htm");
    // The library, then the inline script; the VBScript element is not run; onload last.
    EXPECT_EQ(Text("out"), "library inline load");
    // gtest evaluates the streamed log.front() only when the expectation fails, so it is never
    // read from an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

// Three broken scripts give one log line each, in page order: a syntax error, a call to an unknown
// function and a missing source. The fourth script still sets the title.
TEST_F(PageScriptTest, ScriptErrorsAreLoggedAndThePageGoesOn) {
    const std::string address = Page("errors.htm",
                                     "<html><head><script>var x = ;</script>"
                                     "<script>undefinedFunction();</script>"
                                     "<script src=\"missing.js\"></script>"
                                     "<script>document.title = 'ran';</script></head></html>");
    Load(address);
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "ran");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].starts_with("Script error in " + address + ": SyntaxError")) << log[0];
    EXPECT_TRUE(log[1].find("ReferenceError") != std::string::npos) << log[1];
    EXPECT_TRUE(log[2].find("missing.js cannot be loaded") != std::string::npos) << log[2];
}

// Loads one page of form controls and handlers for each click test. Show writes into the out
// paragraph, and the wrap div writes the id of the clicked element into bubble.
class ClickTest : public PageScriptTest {
protected:
    void SetUp() override {
        PageScriptTest::SetUp();
        Load(Page("click.htm", R"P(<html><body>
<form>
<input type="checkbox" id="box" onclick="Show('box ' + this.checked)">
<input type="checkbox" id="veto" onclick="return false">
<input type="radio" name="r" id="r0" onclick="Show('radio ' + event.srcElement.id)">
<input type="radio" name="r" id="r1">
<select id="list" onchange="Show('changed to ' + this.value)">
<option value="one">One</option><option value="two">Two</option></select>
</form>
<div id="wrap" onclick="document.getElementById('bubble').innerText = 'bubbled from ' + event.srcElement.id">
<button type="button" id="inner">Inner</button></div>
<button type="button" id="byScript" onclick="document.getElementById('box').click()">By script</button>
<p id="out"></p><p id="bubble"></p>
<script>function Show(text) { document.getElementById('out').innerText = text; }</script>
</body></html>)P"));
    }

    // Gives null when the element is missing or is not an input.
    HtmlInputElementC* Input(const std::string& id) {
        return dynamic_cast<HtmlInputElementC*>(Element(id));
    }
};

TEST_F(ClickTest, AClickOfTheAgentChangesTheFieldAndRunsTheHandler) {
    Shown()->Click(*Element("box"));
    EXPECT_TRUE(Input("box")->IsChecked());
    EXPECT_EQ(Text("out"), "box true");
    Shown()->Click(*Element("box"));
    EXPECT_EQ(Text("out"), "box false");
    // A handler that cancels the click keeps the box as it was.
    Shown()->Click(*Element("veto"));
    EXPECT_FALSE(Input("veto")->IsChecked());
    // The click bubbles to the handlers of the ancestors.
    Shown()->Click(*Element("inner"));
    EXPECT_EQ(Text("bubble"), "bubbled from inner");
    // Script clicks like the agent.
    Shown()->Click(*Element("byScript"));
    // byScript's handler calls click() on box, which the second click left unchecked, so box
    // becomes checked again and its handler runs.
    EXPECT_TRUE(Input("box")->IsChecked());
    EXPECT_EQ(Text("out"), "box true");
}

// FireEvent runs the handlers only, so r0's handler runs but r0 stays unchecked. The result is
// false when a handler returns false.
TEST_F(ClickTest, CodeFiresTheHandlerWithoutChangingTheField) {
    EXPECT_TRUE(Shown()->FireEvent(*Element("r0"), "click"));
    EXPECT_EQ(Text("out"), "radio r0");
    EXPECT_FALSE(Input("r0")->IsChecked());
    EXPECT_FALSE(Shown()->FireEvent(*Element("veto"), "click"));
    // An element without a handler lets the default action go on.
    EXPECT_TRUE(Shown()->FireEvent(*Element("r1"), "click"));
}

// ChangeValue picks an option by value or by its text, since "One" matches the text of the option
// whose value is one. A string that matches neither gives false.
TEST_F(ClickTest, APickedOptionFiresChange) {
    EXPECT_TRUE(Shown()->ChangeValue(*Element("list"), "two"));
    EXPECT_EQ(Text("out"), "changed to two");
    EXPECT_TRUE(Shown()->ChangeValue(*Element("list"), "One"));
    EXPECT_EQ(Text("out"), "changed to one");
    EXPECT_FALSE(Shown()->ChangeValue(*Element("list"), "three"));
}

// Four ways of navigating from script or a link each produce a BeforeNavigate2 with the address
// resolved against the page's folder. The sink cancels every one, so the page stays for the next
// case.
TEST_F(PageScriptTest, ScriptNavigationsGoThroughBeforeNavigate2) {
    const std::string address = Page("nav.htm", R"P(<html><body>
<button id="href" onclick="location.href = 'options.htm/OnOk'">1</button>
<button id="navigate" onclick="window.navigate('second.htm')">2</button>
<button id="document" onclick="document.location = 'sub/third.htm?a=1'">3</button>
<a id="link" href="fourth.htm">4</a>
<a id="vetoed" href="fifth.htm" onclick="return false">5</a>
<a id="script" href="javascript:document.title%20=%20'by link'">6</a>
</body></html>)P");
    Load(address);
    // The folder keeps its trailing slash, so the relative addresses of the cases are appended to
    // it directly.
    const std::string folder = address.substr(0, address.rfind('/') + 1);
    sink->onEvent = [](DISPID id, DispParamsC& params) {
        if (id == DISPID_BEFORENAVIGATE2) {
            *params.args[6].GetBoolRef() = true;
        }
    };
    const struct {
        const char* element;
        std::string expected;
    } cases[] = {
        {"href", folder + "options.htm/OnOk"},
        {"navigate", folder + "second.htm"},
        {"document", folder + "sub/third.htm?a=1"},
        {"link", folder + "fourth.htm"},
    };
    for (const auto& c : cases) {
        sink->events.clear();
        Shown()->Click(*Element(c.element));
        // The navigation starts once the click is over.
        EXPECT_TRUE(sink->Of(DISPID_BEFORENAVIGATE2).empty()) << c.element;
        ASSERT_TRUE(PumpUntil([&] { return !sink->Of(DISPID_BEFORENAVIGATE2).empty(); }))
            << c.element;
        EXPECT_EQ(sink->Of(DISPID_BEFORENAVIGATE2)[0].address, c.expected);
        browser_test::PumpPending();
        EXPECT_EQ(Location(), address) << "cancelled, the page stays";
    }
    sink->events.clear();
    // The vetoed link's handler returns false, so it starts no navigation; the empty event list
    // checked below covers both this click and the next.
    Shown()->Click(*Element("vetoed"));
    // A script address runs its program instead of navigating.
    Shown()->Click(*Element("script"));
    browser_test::PumpPending();
    EXPECT_TRUE(sink->Of(DISPID_BEFORENAVIGATE2).empty());
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "by link");

    // Not cancelled, the browser goes there.
    sink->onEvent = nullptr;
    // second.htm is written only now, because the earlier cancelled navigations never needed it.
    // With the sink's handler removed, the browser loads it.
    Page("second.htm", "<html><body>second</body></html>");
    Shown()->Click(*Element("navigate"));
    // Waits for both the address and completion, since a matching location alone does not mean the
    // new page has finished loading.
    EXPECT_TRUE(PumpUntil([&] {
        return Location() == folder + "second.htm" && browser_test::IsComplete(browser.Get());
    }));
}

// The inline script, the button's window.fetchmere call, and a property put after load all reach
// the same recording object, one call each in order.
TEST_F(PageScriptTest, ScriptCallsAPropertySetByTheSystem) {
    // The system puts its object on every page once the page is in place, as the controller does.
    sink->onEvent = [this](DISPID id, DispParamsC&) {
        if (id == DISPID_NAVIGATECOMPLETE2) {
            PutProperty("fetchmere", VariantC::Dispatch(ComPtrC<DispatchI>(called.Get())));
        }
    };
    Load(Page("call.htm", R"P(<html><head><script>
fetchmere("download:http://h/a.jpg");
</script></head><body>
<button id="b" onclick="window.fetchmere('download:' + this.id)">b</button>
<button id="late" onclick="later('late one')">late</button>
</body></html>)P"));
    ASSERT_EQ(called->calls.size(), 1u);
    EXPECT_EQ(called->calls[0], std::vector<VariantC>{VariantC::String("download:http://h/a.jpg")});
    Shown()->Click(*Element("b"));
    ASSERT_EQ(called->calls.size(), 2u);
    EXPECT_EQ(called->calls[1], std::vector<VariantC>{VariantC::String("download:b")});
    // A property put after the page has loaded is there for its script too.
    PutProperty("later", VariantC::Dispatch(ComPtrC<DispatchI>(called.Get())));
    Shown()->Click(*Element("late"));
    ASSERT_EQ(called->calls.size(), 3u);
    EXPECT_EQ(called->calls[2], std::vector<VariantC>{VariantC::String("late one")});
    EXPECT_TRUE(log.empty()) << log.front();
}

// The inline script moves the jpg option from the second list to the front of the first, edits
// fields, and sets focus and the title. It then writes eleven facts into out, and the test checks
// the same changes through the C++ document.
TEST_F(PageScriptTest, TheObjectModelWorksOnThePageItself) {
    Load(Page("model.htm", R"P(<html><head><title>Before</title></head><body>
<form name="f"><select name="FileTypeListOn" size="5"><option value="gif">gif</option></select>
<select name="FileTypeListOff" size="5"><option>avi</option><option value="jpg">jpg</option></select>
<input type="text" name="GalleryLocation" value="/old">
<input type="checkbox" name="Recycle"></form>
<div id="box"><span id="first">a</span><span>b</span></div>
<p id="out"></p>
<script>
var on = document.getElementsByName("FileTypeListOn")[0];
var off = document.getElementsByName("FileTypeListOff")[0];
off.selectedIndex = 1;
var picked = off.options[off.selectedIndex];
on.options.add(new Option(picked.text, picked.value), 0);
off.remove(off.selectedIndex);
document.getElementsByName("GalleryLocation")[0].value = "/new";
document.forms[0].elements["Recycle"].checked = document.f.GalleryLocation.value == "/new";
document.forms[0].Recycle.focus();
document.title = "After";
var box = document.getElementById("box");
var span = document.createElement("span");
document.getElementById("out").innerText = [on.options.length, off.options.length,
    on.options[0].text, on.value, box.children.length, document.getElementById("first").parentElement.id,
    document.forms["f"].tagName, document.body.tagName, document.parentWindow == window,
    span.tagName, document.getElementById("first") === box.children[0]].join(",");
box.innerHTML = "<b id='bold'>new</b>";
</script></body></html>)P"));
    // For example, 2,1 means on gained jpg and off lost it. box counts 2 children because its
    // innerHTML is replaced only after this line is written.
    EXPECT_EQ(Text("out"), "2,1,jpg,jpg,2,box,FORM,BODY,true,SPAN,true");
    const ComPtrC<BrowserDocumentC> document = Shown();
    HtmlDocumentC& html = *document->GetHtmlDocument();
    EXPECT_EQ(html.GetTitle(), "After");
    auto* on = dynamic_cast<HtmlSelectElementC*>(html.FindElement("FileTypeListOn"));
    ASSERT_NE(on, nullptr);
    ASSERT_EQ(on->GetOptions().size(), 2u);
    EXPECT_EQ(on->GetOptions()[0]->GetValue(), "jpg");
    EXPECT_EQ(dynamic_cast<HtmlInputElementC*>(html.FindElement("GalleryLocation"))->GetValue(),
              "/new");
    EXPECT_TRUE(dynamic_cast<HtmlInputElementC*>(html.FindElement("Recycle"))->IsChecked());
    // focus() called from script makes Recycle the document's focus element.
    EXPECT_EQ(document->GetFocusElement(), html.FindElement("Recycle"));
    // The innerHTML set by script is parsed, so its b element can be found by id.
    EXPECT_EQ(Text("bold"), "new");
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(PageScriptTest, TimersRunOnThePageThreadAndCanBeCleared) {
    // At the tests' clock speed, 5 seconds pass in 5 ms.
    Load(Page("timers.htm", R"P(<html><body><p id="out">start</p><script>
function Put(text) { var out = document.getElementById("out"); out.innerText = out.innerText + " " + text; }
var cleared = setTimeout(function () { Put("cleared"); }, 5000);
setTimeout(function () { Put("function"); }, 10000);
setTimeout("Put('text')", 20000);
clearTimeout(cleared);
</script></body></html>)P"));
    // Right after load no timer has fired, though at the tests' clock speed the latest one is due
    // after 20000 / 1000 = 20 ms.
    EXPECT_EQ(Text("out"), "start");
    // The words arrive in order of delay, 10 ms and then 20 ms of real time; the cleared timer
    // never adds its word.
    ASSERT_TRUE(PumpUntil([&] { return Text("out") == "start function text"; })) << Text("out");
}

TEST_F(PageScriptTest, ARunawayScriptIsStoppedAndThePageStaysUsable) {
    // The page's own time is ample: what stops each run is a limit of the run. The run that
    // fills the memory has time far beyond what it needs, so that only its memory stops it.
    const struct {
        const char* page;
        PageScriptLimitsC limits;
        const char* script;
        std::string stop;
    } cases[] = {
        {"loop.htm",
         {.timeMs = 200, .memoryBytes = 8 << 20, .pageTimeMs = 60000},
         R"P(try { while (true) {} } catch (e) {} document.title = "caught";)P",
         "it ran longer than 200 ms"},
        {"fill.htm",
         {.timeMs = test_support::kWaitLimitMs,
          .memoryBytes = 8 << 20,
          .pageTimeMs = 2 * test_support::kWaitLimitMs},
         R"P((function () {
    var kept = [], text = "x";
    while (true) { text = text + text; kept.push(text); }
})();)P",
         "it used more than 8388608 bytes of memory"},
    };
    // Each case sets its limits before loading, so only the first script of the page is stopped.
    // The log then holds exactly one line, and both the second script and a later click still run.
    for (const auto& [page, limits, script, stop] : cases) {
        SCOPED_TRACE(page);
        SetPageScriptLimits(limits);
        log.clear();
        const std::string address =
            Page(page, std::string("<html><head><script>") + script +
                           "</script><script>document.title = \"next\";</script>"
                           "</head><body><button id=\"b\" onclick=\"document.title = "
                           "'clicked'\">b</button></body></html>");
        Load(address);
        EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "next");
        // The memory limit 8 << 20 appears in the message as 8388608 bytes, and the time case
        // quotes its 200 ms.
        EXPECT_EQ(log, (std::vector<std::string>{"Script error in " + address +
                                                 ": the script was stopped: " + stop}));
        Shown()->Click(*Element("b"));
        EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "clicked");
    }
}

// A handler that clicks its own button calls itself again and again until the run is stopped with
// a log line; another button's handler still works afterwards.
TEST_F(PageScriptTest, HandlersThatFireThemselvesAreStopped) {
    const std::string address =
        Page("again.htm",
             "<html><body><button id=\"b\" onclick=\"this.click()\">b</button>"
             "<button id=\"c\" onclick=\"document.title = 'usable'\">c</button>"
             "</body></html>");
    Load(address);
    Shown()->Click(*Element("b"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(),
              "Script error in " + address +
                  ": the script was stopped: its handlers called each other too deeply");
    Shown()->Click(*Element("c"));
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "usable");
}

// typeof gives undefined for an undeclared name without throwing. For Duktape.modSearch, though,
// the Duktape object itself must exist, since only its member may be absent for the title to be
// set.
TEST_F(PageScriptTest, ScriptReachesNeitherFilesNorTheNetwork) {
    Load(Page("sandbox.htm", R"P(<html><head><script>
document.title = [typeof require, typeof XMLHttpRequest, typeof ActiveXObject, typeof print,
                  typeof Duktape.modSearch, typeof load, typeof readFile].join(",");
</script></head></html>)P"));
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(),
              "undefined,undefined,undefined,undefined,undefined,undefined,undefined");
}

}  // namespace
}  // namespace platform
