/*
 * Tests page features of the embedded browser against pages written to scratch files: context-menu
 * entries read from the registry, XML pages styled by XSLT, meta refresh, dialog pages,
 * script-closed windows, form submission and page message boxes. ContextMenuTest's SetUp writes
 * the Save To Gallery entry and two more registry keys before loading kLinkPage. Its tests then
 * read the entries back, ask which contexts and entries each element gets, and run the Save To
 * Gallery entry. The remaining tests use the plain PageScriptTest fixture, pumping messages until
 * navigation events or page state show the expected result.
 */
#include <gtest/gtest.h>

#include <span>

#include "platform/browser/context_menu_extension.h"
#include "platform/browser/page_window.h"
#include "platform/html/html_element.h"
#include "platform/html/html_form_elements.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/ui_agent.h"
#include "tests/platform/browser/page_script_fixture.h"
#include "tests/platform/browser/save_to_gallery_entry.h"

namespace platform {
namespace {

using browser_test::PageScriptTest;
using browser_test::PumpUntil;

// Each element gives one menu context case: a plain link, an image inside a link, an image outside
// any link and plain text.
constexpr char kLinkPage[] = R"P(<html><body>
<a id="link" href="http://h/page.htm">a page</a>
<a id="picture-link" href="http://h/big.htm"><img id="picture" src="http://h/a.jpg"></a>
<img id="bare" src="http://h/b.jpg">
<p id="text">text</p>
</body></html>)P";

class ContextMenuTest : public PageScriptTest {
protected:
    void SetUp() override {
        PageScriptTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(browser_test::WriteSaveToGalleryEntry(
            "file://" + std::string(FM_FIXTURES_DIR) + "/browser/script/menu_page.htm"));
        // The same ScopedKeyC receives both created keys through Out(); the first is filled before
        // the second is created.
        ScopedKeyC key;
        ASSERT_EQ(
            RegCreateKey(HKEY_CURRENT_USER, std::string(kMenuExtKey) + "\\Text Tool", key.Out()),
            ERROR_SUCCESS);
        // The empty value name is the key's default value, which holds the address of the entry's
        // page.
        SetText(key.Get(), "", "file:///nowhere/tool.htm");
        const uint32_t textContexts = kMenuExtTextSelection | kMenuExtDefault;
        // The DWORD is written from the four bytes of the uint32_t as they lie in memory.
        ASSERT_EQ(RegSetValue(key.Get(), "Contexts", REG_DWORD,
                              std::span(reinterpret_cast<const uint8_t*>(&textContexts), 4)),
                  ERROR_SUCCESS);
        // This key gets no values at all, so it has no page; the first test expects it to be left
        // out of the entries read.
        ASSERT_EQ(
            RegCreateKey(HKEY_CURRENT_USER, std::string(kMenuExtKey) + "\\No Page", key.Out()),
            ERROR_SUCCESS);
        Load(Page("links.htm", kLinkPage));
    }
    // The size counts the terminating NUL, so the stored REG_SZ ends in one.
    static void SetText(HKEY key, const std::string& name, const std::string& text) {
        ASSERT_EQ(
            RegSetValue(key, name, REG_SZ,
                        std::span(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1)),
            ERROR_SUCCESS);
    }

    // Records a nonfatal failure and returns a default entry when the entry is absent, so the
    // calling test goes on to report its own expectations.
    ContextMenuExtensionC SaveToGallery() {
        for (const ContextMenuExtensionC& extension : ReadContextMenuExtensions()) {
            if (extension.name == "Save To Gallery") {
                return extension;
            }
        }
        ADD_FAILURE() << "no Save To Gallery entry";
        return {};
    }
};

TEST_F(ContextMenuTest, EntriesAreReadAndOfferedOnTheirContexts) {
    const std::vector<ContextMenuExtensionC> all = ReadContextMenuExtensions();
    // The two entries are Save To Gallery and Text Tool.
    ASSERT_EQ(all.size(), 2u) << "an entry without a page is left out";
    EXPECT_EQ(SaveToGallery().contexts, 0x22u);
    // The expected context flags for each element and the names of the entries offered there, in
    // order.
    const struct {
        const char* element;
        uint32_t contexts;
        std::vector<std::string> offered;
    } cases[] = {
        {"link", kMenuExtAnchor, {"Save To Gallery"}},
        {"picture", kMenuExtImages | kMenuExtAnchor, {"Save To Gallery"}},
        {"bare", kMenuExtImages, {"Save To Gallery"}},
        {"text", kMenuExtDefault, {"Text Tool"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetContextMenuContexts(*Element(c.element)), c.contexts) << c.element;
        std::vector<std::string> offered;
        for (const ContextMenuExtensionC& extension :
             GetContextMenuExtensions(*Element(c.element))) {
            offered.push_back(extension.name);
        }
        EXPECT_EQ(offered, c.offered) << c.element;
    }
    // The text element's contexts are not among Save To Gallery's, so running it there returns
    // E_INVALIDARG.
    EXPECT_EQ(RunContextMenuExtension(*browser, *Element("text"), SaveToGallery()), E_INVALIDARG);
}

TEST_F(ContextMenuTest, ThePageReadsItsMenuArgumentsAndCallsTheProperty) {
    // The menu page calls the fetchmere property, here the recording object, with one string
    // argument.
    PutProperty("fetchmere", VariantC::Dispatch(ComPtrC<DispatchI>(called.Get())));
    const struct {
        const char* element;
        // For the image inside a link, the text holds the image address, a '*' and then the link
        // address.
        const char* text;
    } cases[] = {
        {"link", "download:http://h/page.htm"},
        {"picture", "download:http://h/a.jpg*http://h/big.htm"},
        {"bare", "download:http://h/b.jpg"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the size check counts only this case's call.
        called->calls.clear();
        ASSERT_EQ(RunContextMenuExtension(*browser, *Element(c.element), SaveToGallery()), S_OK);
        ASSERT_EQ(called->calls.size(), 1u) << c.element;
        EXPECT_EQ(called->calls[0], std::vector<VariantC>{VariantC::String(c.text)});
    }
    EXPECT_TRUE(answerer.alerts.empty());
    EXPECT_EQ(Shown()->GetEventElement(), nullptr) << "the menu's element is the page's no more";
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(ContextMenuTest, APageThatTriedToReplaceItsPropertyStillHandsTheLinkToTheSystem) {
    // The property is put when navigation completes; the page's own script assigns, replaces and
    // deletes fetchmere. The recorded call and the unchanged empty title show that the page's
    // function was never run.
    sink->onEvent = [this](DISPID id, DispParamsC&) {
        if (id == DISPID_NAVIGATECOMPLETE2) {
            PutProperty("fetchmere", VariantC::Dispatch(ComPtrC<DispatchI>(called.Get())));
        }
    };
    Load(Page("replacing.htm", R"P(<html><body>
<a id="link" href="http://h/page.htm">a page</a>
<script>
fetchmere = null;
window.fetchmere = function (text) { document.title = text; };
try { delete window.fetchmere; } catch (e) {}
</script></body></html>)P"));
    ASSERT_EQ(RunContextMenuExtension(*browser, *Element("link"), SaveToGallery()), S_OK);
    ASSERT_EQ(called->calls.size(), 1u);
    EXPECT_EQ(called->calls[0],
              std::vector<VariantC>{VariantC::String("download:http://h/page.htm")});
    EXPECT_TRUE(answerer.alerts.empty());
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "");
}

TEST_F(ContextMenuTest, WithoutThePropertyThePageAlerts) {
    // This test puts no fetchmere property, so the menu page alerts through the test's answerer.
    ASSERT_EQ(RunContextMenuExtension(*browser, *Element("link"), SaveToGallery()), S_OK);
    EXPECT_EQ(answerer.alerts, std::vector<std::string>{"Please open the Fetchmere."});
    EXPECT_TRUE(called->calls.empty());
}

// The template outputs HTML with the title Styled and the given body, declaring ISO-8859-1 output.
std::string StyleSheet(const std::string& body) {
    return R"P(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="ISO-8859-1"/>
<xsl:template match="/">
<html><head><title>Styled</title></head><body>)P" +
           body + R"P(</body></html>
</xsl:template>
</xsl:stylesheet>)P";
}

// The gallery name holds the Latin-1 byte for é, so the test can check that the encoding carries
// through the transform.
std::string StyledXml(const std::string& sheet) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
           "<?xml-stylesheet type=\"text/xsl\" href=\"" +
           sheet + "\"?>\n<gallery name=\"Caf\xE9 pictures\"/>\n";
}

TEST_F(PageScriptTest, AnXmlPageWithAStyleSheetShowsItsTransformation) {
    Page("style.xsl", StyleSheet("<h1 id=\"name\"><xsl:value-of select=\"gallery/@name\"/></h1>"));
    const ComPtrC<BrowserDocumentC> document = Load(Page("styled.xml", StyledXml("style.xsl")));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetHtmlDocument()->GetTitle(), "Styled");
    // The é comes back as its UTF-8 bytes.
    EXPECT_EQ(Text("name"), "Caf\xC3\xA9 pictures");
    // The XML document stays the page's.
    ASSERT_TRUE(document->GetXmlDocument());
    EXPECT_TRUE(document->GetXmlDocument().SelectSingleNode("/gallery"));
}

TEST_F(PageScriptTest, AnXmlPageWhoseStyleSheetFailsShowsItsSource) {
    // A sheet that reads beyond its two documents is refused, as the XML service refuses it.
    Page("secret.xml", "<secret/>");
    Page("reading.xsl", StyleSheet("<xsl:if test=\"document('secret.xml')\"><p>read</p></xsl:if>"));
    // Both a refused sheet and a missing one leave the XML source shown as text in one pre
    // element.
    for (const char* sheet : {"reading.xsl", "missing.xsl"}) {
        const ComPtrC<BrowserDocumentC> document =
            Load(Page(std::string(sheet) + ".xml", StyledXml(sheet)));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->GetHtmlDocument()->GetElementsByTagName("pre").size(), 1u) << sheet;
        EXPECT_NE(document->GetHtmlDocument()->GetBody()->GetInnerText().find("gallery name="),
                  std::string::npos)
            << sheet;
    }
}

TEST_F(PageScriptTest, AMetaRefreshNavigatesAfterItsDelay) {
    const std::string second = Page("second.htm", "<html><body>second</body></html>");
    const std::string first = Page(
        "first.htm",
        "<html><head><meta http-equiv=\"Refresh\" content=\"30; URL='second.htm'\"></head></html>");
    Load(first);
    // 30 seconds are 30 ms at the tests' clock: the page is still there when it has loaded.
    EXPECT_EQ(Location(), first);
    ASSERT_TRUE(PumpUntil([&] { return Location() == second; }));
    // Two BeforeNavigate2 events: the first load and then the refresh to the second page.
    ASSERT_EQ(sink->Of(DISPID_BEFORENAVIGATE2).size(), 2u);
    EXPECT_EQ(sink->Of(DISPID_BEFORENAVIGATE2)[1].address, second);
}

TEST_F(PageScriptTest, ADialogPageGetsItsArgumentsAndReturnsAValue) {
    // A hidden browser serves as the dialog. Its arguments and close handler are set before
    // navigating, so the page's script can read dialogArguments.
    const ComPtrC<WebBrowserC> dialog = WebBrowserC::CreateHidden();
    ASSERT_TRUE(dialog);
    bool closed = false;
    dialog->SetDialogArguments(VariantC::String("arguments"));
    dialog->SetCloseHandler([&] { closed = true; });
    ASSERT_EQ(dialog->Navigate2(Page("dialog.htm", R"P(<html><body>
<button id="ok" onclick="returnValue = dialogArguments + ' seen'; window.close()">OK</button>
</body></html>)P"),
                                0, {}),
              S_OK);
    // The button exists only after the dialog page has loaded.
    ASSERT_TRUE(PumpUntil([&] { return browser_test::IsComplete(dialog.Get()); }));
    ComPtrC<BrowserDocumentC> document;
    dialog->GetDocument(&document);
    document->Click(*document->GetHtmlDocument()->GetElementById("ok"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(dialog->GetReturnValue(), VariantC::String("arguments seen"));
    dialog->Quit();
}

TEST_F(PageScriptTest, AScriptClosesItsWindowWhenThePersonAgrees) {
    Load(Page("closing.htm",
              "<html><body><button id=\"c\" onclick=\"close()\">c</button>"
              "</body></html>"));
    // The first close is refused: one confirm is asked and the window stays. The second is agreed
    // to and the window goes once pending work is pumped.
    answerer.confirmAnswer = false;
    Shown()->Click(*Element("c"));
    browser_test::PumpPending();
    ASSERT_EQ(answerer.confirms.size(), 1u);
    EXPECT_TRUE(Shown());
    answerer.confirmAnswer = true;
    Shown()->Click(*Element("c"));
    EXPECT_TRUE(PumpUntil([&] { return !Shown(); }));
}

TEST_F(PageScriptTest, FormsSubmitThroughTheirHandlerOrTheirAction) {
    const std::string address = Page("search.htm", R"P(<html><body>
<form id="handled" onsubmit="location.href = 'search.htm/OnOk'; return false">
<input type="text" name="NameValue"><input type="submit" name="SearchButton" id="search" value="Search..."></form>
<form id="plain" action="results.htm"><input type="text" name="q" value="two words&more">
<input type="checkbox" name="off" value="x"><input type="checkbox" name="on" checked>
<select name="s"><option value="1">a</option><option value="2" selected>b</option></select>
<button id="go">Go</button></form>
</body></html>)P");
    Load(address);
    // The folder keeps its trailing slash, so page names append to it directly.
    const std::string folder = address.substr(0, address.rfind('/') + 1);
    // Every BeforeNavigate2 sets the flag at args[6], and the page that is shown stays for the
    // second click.
    sink->onEvent = [](DISPID id, DispParamsC& params) {
        if (id == DISPID_BEFORENAVIGATE2) {
            *params.args[6].GetBoolRef() = true;
        }
    };
    sink->events.clear();
    Shown()->Click(*Element("search"));
    ASSERT_TRUE(PumpUntil([&] { return !sink->Of(DISPID_BEFORENAVIGATE2).empty(); }));
    EXPECT_EQ(sink->Of(DISPID_BEFORENAVIGATE2)[0].address, folder + "search.htm/OnOk");
    // Pumping the remaining work shows that no second navigation followed; the onsubmit handler
    // returned false.
    browser_test::PumpPending();
    EXPECT_EQ(sink->Of(DISPID_BEFORENAVIGATE2).size(), 1u)
        << "the handler cancelled the submission";

    sink->events.clear();
    Shown()->Click(*Element("go"));
    ASSERT_TRUE(PumpUntil([&] { return !sink->Of(DISPID_BEFORENAVIGATE2).empty(); }));
    // Spaces become '+', '&' becomes %26, the unchecked box is left out, the checked box without a
    // value sends "on" and the select sends its selected option's value.
    EXPECT_EQ(sink->Of(DISPID_BEFORENAVIGATE2)[0].address,
              folder + "results.htm?q=two+words%26more&on=on&s=2");
}

// Answers message boxes as a person would: OK to alerts, Cancel to questions.
class MessageBoxAgentC final : public UiAgentI {
public:
    void OnModalDialog(WindowHandle) override {}
    int OnMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                     uint32_t type) override {
        boxes.push_back({owner, text, caption, type});
        // Any type with the MB_OKCANCEL bit is answered with Cancel; every other type is answered
        // with OK.
        return (type & MB_OKCANCEL) != 0 ? IDCANCEL : IDOK;
    }
    // Popup menus get 0, which picks no item.
    uint32_t OnPopupMenu(MenuHandle, WindowHandle) override { return 0; }

    struct BoxC {
        WindowHandle owner;
        std::string text;
        std::string caption;
        uint32_t type;
    };
    // Boxes are kept in the order shown.
    std::vector<BoxC> boxes;
};

TEST_F(PageScriptTest, WithoutAnAnswererThePageDialogsGoToTheAgent) {
    MessageBoxAgentC agent;
    // With the answerer removed, alert and confirm reach this agent. The agent is unset right
    // after loading because it lives on this stack frame.
    SetUiAgent(&agent);
    SetPageDialogAnswerer(nullptr);
    Load(Page("ask.htm",
              "<html><head><script>alert('Note');"
              "document.title = confirm('Go on?') ? 'yes' : 'no';</script></head></html>"));
    SetUiAgent(nullptr);
    // The confirm was answered with Cancel, so the script sets the title to "no".
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "no");
    ASSERT_EQ(agent.boxes.size(), 2u);
    WindowHandle frame = nullptr;
    browser->GetWindow(&frame);
    // The boxes are owned by the browser's own window.
    EXPECT_EQ(agent.boxes[0].owner, frame);
    EXPECT_EQ(agent.boxes[0].text, "Note");
    EXPECT_EQ(agent.boxes[0].caption, kPageDialogCaption);
    EXPECT_EQ(agent.boxes[0].type, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(agent.boxes[1].text, "Go on?");
    EXPECT_EQ(agent.boxes[1].type, MB_OKCANCEL | MB_ICONQUESTION);
}

}  // namespace
}  // namespace platform
