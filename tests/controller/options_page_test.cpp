// The options page in a browser: filled from the registry, edited through its form and its
// script, and routed back to its option set by its action addresses.
#include <gtest/gtest.h>

#include "controller/download_options.h"
#include "controller/option_registry.h"
#include "controller/options_controller.h"
#include "engine/pages/browser_helpers.h"
#include "platform/base/module.h"
#include "platform/browser/browser_document.h"
#include "platform/html/html_document.h"
#include "tests/controller/fake_option_dialogs.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/scratch_dir.h"

using controller::BinderKind;
using controller::CreateOptionSet;
using controller::DownloadSettingsC;
using controller::EditFileTypeList;
using controller::EditPatternList;
using controller::kProductKey;
using controller::MakeIntOption;
using controller::MakeListOption;
using controller::MakeListPairOption;
using controller::MakeStringOption;
using controller::OptionListC;
using controller::OptionsControllerC;
using controller::OptionSetC;
using controller::OptionsTargetI;
using controller::ReadOptionText;
using controller::WriteOptionText;
using engine::FindDocumentElement;
using engine::GetInputElement;
using engine::GetSelectElement;
using engine::GetSelectOptions;

namespace {

using browser_test::FixtureAddress;
using browser_test::IsComplete;
using browser_test::PumpUntil;
using platform::ComPtrC;

// Gives the controller a target whose gallery, hook and status calls do nothing; only the two
// notifications are counted, so tests can check how often each one reached the target.
class NoTargetC final : public OptionsTargetI {
public:
    void RefreshGalleries() override {}
    void SetGalleryLocation(const std::string&) override {}
    void SetKeyboardHook(bool) override {}
    void ResetStatus(bool) override {}
    void OnPresetsMayHaveChanged() override { ++handled; }
    void OnOptionsApplied() override { ++applied; }
    int handled = 0;
    int applied = 0;
};

// Shares one browser and one event sink between tests. Every BEFORENAVIGATE2 is offered to the
// subclass's Route, and an address it claims is never loaded, so action addresses work as calls
// into the option set.
class PageTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        browser = platform::WebBrowserC::Create();
        ASSERT_TRUE(browser);
        sink = platform::MakeComObject<browser_test::RecordingSinkC>();
        ASSERT_TRUE(sink->Connect(browser.Get()));
        // The navigation routing: addresses the page's set handles are cancelled.
        sink->onEvent = [this](platform::DISPID id, platform::DispParamsC& params) {
            std::string address;
            // args[1] carries the address being navigated to and args[6] the cancel flag; the flag
            // is set only after Route has acted and returned true, so the browser stays on the
            // page that asked.
            if (id == platform::DISPID_BEFORENAVIGATE2 && params.args[1].GetString(&address) &&
                Route(address)) {
                *params.args[6].GetBoolRef() = true;
            }
        };
        // Each test starts from plain.htm, which is the page that OK and Cancel are expected to
        // return to.
        Navigate(FixtureAddress("plain.htm"));
    }
    void TearDown() override {
        // The sink is disconnected before the browser quits, so the handler that captures this
        // fixture is not reached while the browser shuts down.
        sink->Disconnect();
        browser->Quit();
    }

    // Returns true when the address was handled as an action; the base then cancels that
    // navigation.
    virtual bool Route(const std::string& address) = 0;

    void Navigate(const std::string& address) {
        // These ASSERTs end only this helper, not the calling test.
        ASSERT_EQ(browser->Navigate2(address, 0, {}), platform::S_OK);
        ASSERT_TRUE(PumpUntil([&] { return IsComplete(browser.Get()); }));
    }
    std::string Location() {
        std::string address;
        browser->GetLocationURL(&address);
        return address;
    }
    ComPtrC<platform::BrowserDocumentC> Shown() {
        ComPtrC<platform::BrowserDocumentC> document;
        browser->GetDocument(&document);
        return document;
    }
    platform::HtmlElementC& Element(const std::string& name) {
        // Uses the first element with the given name, which is index 0.
        platform::HtmlElementC* element = FindDocumentElement(browser.Get(), name, 0).Get();
        EXPECT_NE(element, nullptr) << name;
        return *element;
    }
    std::string Field(const std::string& name) {
        return GetInputElement(browser.Get(), name)->GetValue();
    }
    bool Checked(const std::string& name) {
        return GetInputElement(browser.Get(), name)->IsChecked();
    }
    // A person clicks the element; the page's navigation is routed and the browser settles.
    void ClickAndSettle(const std::string& name) {
        Shown()->Click(Element(name));
        ASSERT_TRUE(PumpUntil([&] { return IsComplete(browser.Get()); }));
        // After the document completes, work that is still queued is run, so the routed action's
        // effects are in place before the checks.
        browser_test::PumpPending();
    }

    // Tests set the chosen folder, the edited list and whether an edit cancels, then read which
    // folders and lists were shown.
    FakeOptionDialogsC dialogs;
    ComPtrC<platform::WebBrowserC> browser;
    ComPtrC<browser_test::RecordingSinkC> sink;
};

// Opens the plug-in's real options page from its resource library and routes its actions through
// an OptionsControllerC.
class OptionsPageTest : public PageTestBase {
protected:
    static void SetUpTestSuite() {
        // The library is loaded once for the suite, so every test can build its page set from
        // FM_OPTIONS_PAGE_LIBRARY.
        ASSERT_NE(platform::LoadLibrary(FM_OPTIONS_PAGE_LIBRARY), nullptr);
    }
    void SetUp() override {
        // settings is reference counted; the test holds its own reference from here until TearDown
        // releases it, after the controller is gone.
        settings->AddRef();
        PageTestBase::SetUp();
    }
    void TearDown() override {
        PageTestBase::TearDown();
        // The controller is dropped only after the browser has quit, and before the test's
        // reference to settings is released.
        controller.reset();
        settings->Release();
    }
    bool Route(const std::string& address) override {
        // Before Open there is no controller, so navigations such as the start page go through
        // unrouted.
        return controller && controller->OnOptionsNavigate(browser.Get(), nullptr, address);
    }
    void Open() {
        controller = std::make_unique<OptionsControllerC>(settings, &target);
        controller->CreateOptionsPageSet(FM_OPTIONS_PAGE_LIBRARY, nullptr);
        controller->OpenOptionsPage(browser.Get());
        // The page is open only if the browser's address is one the option set treats as its page.
        ASSERT_TRUE(controller->GetOptionsSet()->IsPageUrl(Location())) << Location();
    }
    std::string Stored(const std::string& name) {
        std::string text;
        // Reads the registry directly rather than the option set; a missing value fails the check
        // and yields "".
        EXPECT_TRUE(ReadOptionText(kProductKey, name, &text)) << name;
        return text;
    }

    DownloadSettingsC* settings = new DownloadSettingsC;
    NoTargetC target;
    std::unique_ptr<OptionsControllerC> controller;
};

TEST_F(OptionsPageTest, IsFilledFromTheRegistryEditedThroughItsFormAndSavedOnOk) {
    // Only these three values are written; every other option keeps its default, for example
    // SelectGallery, which shows as checked.
    ASSERT_TRUE(WriteOptionText(kProductKey, "SlideInterval", "2.26"));
    ASSERT_TRUE(WriteOptionText(kProductKey, "GalleryLocation", "/home/u/Galleries"));
    ASSERT_TRUE(WriteOptionText(kProductKey, "Recycle", "0"));
    Open();
    // The page's script ran: the notice for pages without script is gone.
    EXPECT_EQ(Element("javatest").GetInnerText(), "");
    EXPECT_EQ(Field("GalleryLocation"), "/home/u/Galleries");
    // The stored "2.26" is shown with one decimal, as "2.3".
    EXPECT_EQ(Field("SlideInterval"), "2.3");
    EXPECT_TRUE(Checked("SelectGallery"));
    EXPECT_TRUE(Checked("DownSlide"));
    EXPECT_FALSE(Checked("Recycle"));

    // A person types and ticks, then presses OK.
    ASSERT_TRUE(Shown()->ChangeValue(Element("SlideInterval"), "4.5"));
    Shown()->Click(Element("Recycle"));
    Shown()->Click(Element("SelectGallery"));
    ClickAndSettle("OkButton");

    // The typed "4.5" is stored with six decimals and reaches settings as 4500 milliseconds.
    EXPECT_EQ(Stored("SlideInterval"), "4.500000");
    EXPECT_EQ(Stored("Recycle"), "1");
    // Clicking toggles each box: Recycle goes from unchecked to "1", and SelectGallery from
    // checked to "0".
    EXPECT_EQ(Stored("SelectGallery"), "0");
    EXPECT_EQ(Stored("GalleryLocation"), "/home/u/Galleries");
    EXPECT_EQ(Stored("MaxLinkDist"), "2");  // options without an element are stored as they are
    EXPECT_EQ(settings->slideIntervalMs, 4500);
    EXPECT_TRUE(settings->recycle);
    // OK applies the options exactly once.
    EXPECT_EQ(target.applied, 1);
    // OK goes back to the page before.
    EXPECT_EQ(Location(), FixtureAddress("plain.htm"));
}

TEST_F(OptionsPageTest, CancelForgetsTheEditsAndBrowseChoosesTheFolder) {
    ASSERT_TRUE(WriteOptionText(kProductKey, "GalleryLocation", "/home/u/Galleries"));
    Open();
    dialogs.chosenFolder = "/media/pictures";
    ClickAndSettle("BrowseGalleryLocation");
    // The chooser opens on the parent of the stored location: "/home/u/Galleries" gives "/home/u".
    EXPECT_EQ(dialogs.foldersShown, std::vector<std::string>{"/home/u"});
    EXPECT_EQ(Field("GalleryLocation"), "/media/pictures");
    // Browse is handled in place, and the page stays shown with the chosen folder in its field.
    EXPECT_TRUE(controller->GetOptionsSet()->IsPageUrl(Location()));

    ASSERT_TRUE(Shown()->ChangeValue(Element("SlideInterval"), "9"));
    ClickAndSettle("CancelButton");
    EXPECT_EQ(Location(), FixtureAddress("plain.htm"));
    // The folder chosen with Browse existed only in the page's field; after Cancel the option set
    // still holds the old value.
    EXPECT_EQ(controller->GetOptionsSet()->GetString("GalleryLocation"), "/home/u/Galleries");
    std::string text;
    // No SlideInterval value was written before this test, and Cancel writes none.
    EXPECT_FALSE(ReadOptionText(kProductKey, "SlideInterval", &text));
    EXPECT_EQ(target.applied, 0);
    // Cancel applies nothing, yet the presets notice still reaches the target, here at least
    // twice.
    EXPECT_GE(target.handled, 2);
}

// A page of fields for every binder kind, in a folder.
class BinderPageTest : public PageTestBase {
protected:
    // A separate key keeps this fixture's values apart from the product's own options.
    static constexpr char kKey[] = "Software\\Fetchmere Binder Test";

    void SetUp() override {
        PageTestBase::SetUp();
        // Mode has three radio buttons and only the first changes the title on click. The pair
        // option Types fills TypesOn and TypesOff. Missing has no element at all.
        scratch.Write("binders.htm",
                      "<html><body><form>"
                      "<input type='text' name='Count'><input type='text' name='Folder'>"
                      "<input type='radio' name='Mode' onclick='document.title=\"clicked\"'>"
                      "<input type='radio' name='Mode'><input type='radio' name='Mode'>"
                      "<select name='Patterns'></select>"
                      "<select name='TypesOn'></select><select name='TypesOff'></select>"
                      "</form></body></html>");
        // The page address is made from the scratch folder and the file name.
        set = CreateOptionSet(kKey, scratch.Path().string(), "binders.htm");
        set->Add("Count", false, BinderKind::kIntEdit, MakeIntOption(0));
        set->Add("Mode", false, BinderKind::kClickInt, MakeIntOption(0));
        set->AddList("Patterns", false, BinderKind::kListEdit, MakeListOption(OptionListC{"a"}),
                     EditPatternList, 0);
        set->AddList("Types", false, BinderKind::kListPairEdit,
                     MakeListPairOption(OptionListC{"jpg", "gif"}, OptionListC{"bmp"}),
                     EditFileTypeList, 0);
        // The value has no separator; the folder test depends on that.
        set->Add("Folder", false, BinderKind::kFolderEdit, MakeStringOption("NoSeparator"));
        set->Add("Missing", false, BinderKind::kTextEdit, MakeStringOption("kept"));
        set->OpenPage(browser.Get(), true);
    }
    bool Route(const std::string& address) override {
        // As with the controller, nothing is routed until the set exists.
        return set && set->OnNavigate(browser.Get(), nullptr, address, nullptr, false, {});
    }
    void Action(const std::string& action) {
        // An action is the page's own address with the action name appended; Route handles it and
        // cancels the load.
        Navigate("file://" + scratch.File("binders.htm/" + action));
    }
    std::vector<std::string> Options(const std::string& name) {
        // Returns the texts of the select's options, in order.
        return GetSelectOptions(*GetSelectElement(browser.Get(), name));
    }

    test_support::ScratchDirC scratch;
    std::unique_ptr<OptionSetC> set;
};

TEST_F(BinderPageTest, FieldsShowAndReadTheirValues) {
    // 0 shows as an empty field, and an empty field reads as 0.
    EXPECT_EQ(Field("Count"), "");
    // Only the leading digits are read, so "12abc" gives 12.
    ASSERT_TRUE(Shown()->ChangeValue(Element("Count"), "12abc"));
    // Index 2 is the third button, and a radio group's value is the index of its checked button.
    GetInputElement(browser.Get(), "Mode", 2)->SetChecked(true);
    set->ReadPage(browser.Get());
    EXPECT_EQ(set->GetInt("Count"), 12);
    EXPECT_EQ(set->GetInt("Mode"), 2);
    // An option with no element on the page keeps its value when the page is read.
    EXPECT_EQ(set->GetString("Missing"), "kept");
    ASSERT_TRUE(Shown()->ChangeValue(Element("Count"), ""));
    set->ReadPage(browser.Get());
    EXPECT_EQ(set->GetInt("Count"), 0);

    // Writing a radio group checks the button and fires its click.
    set->GetBinder("Mode")->SetValue(MakeIntOption(0));
    set->GetBinder("Mode")->WriteToPage(browser.Get());
    EXPECT_TRUE(GetInputElement(browser.Get(), "Mode", 0)->IsChecked());
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(), "clicked");
    // The pair's On list fills TypesOn in the order it was given.
    EXPECT_EQ(Options("TypesOn"), (std::vector<std::string>{"jpg", "gif"}));

    // Cancel goes back although this set's OK would not.
    Action("OnCancel");
    // Going back finishes asynchronously, so the test pumps until plain.htm is shown.
    EXPECT_TRUE(PumpUntil([&] { return Location() == FixtureAddress("plain.htm"); }));
}

TEST_F(BinderPageTest, AFolderWithoutSeparatorOpensTheChooserOnItselfAndCancelKeepsIt) {
    // "NoSeparator" has no parent part, so the chooser opens on the value itself. No folder is
    // chosen, so both the field and the option stay unchanged.
    Action("OnBrowseFolder");
    EXPECT_EQ(dialogs.foldersShown, std::vector<std::string>{"NoSeparator"});
    EXPECT_EQ(Field("Folder"), "NoSeparator");
    EXPECT_EQ(set->GetString("Folder"), "NoSeparator");
}

TEST_F(BinderPageTest, ListEditorsEditThePageLists) {
    dialogs.editedList = {"x"};
    Action("OnEditPatterns");
    // The editor is shown the current list; here it is the single entry "a".
    EXPECT_EQ(dialogs.listsShown.back(), "a");
    EXPECT_EQ(Options("Patterns"), std::vector<std::string>{"x"});

    // The pair is edited as one list: entries added land in Off, deleted ones leave both.
    dialogs.editedList = {"bmp", "jpg", "tif"};
    Action("OnEditTypes");
    // The pair is shown as the On entries followed by the Off ones, joined by commas:
    // "jpg,gif,bmp". Given back bmp, jpg and tif: gif is gone from both lists, jpg stays On, bmp
    // stays Off, and the new tif goes to Off.
    EXPECT_EQ(dialogs.listsShown.back(), "jpg,gif,bmp");
    EXPECT_EQ(Options("TypesOn"), std::vector<std::string>{"jpg"});
    EXPECT_EQ(Options("TypesOff"), (std::vector<std::string>{"bmp", "tif"}));

    // An editor that is cancelled changes nothing but still reads the page.
    dialogs.editCancels = true;
    Action("OnEditTypes");
    EXPECT_EQ(Options("TypesOff"), (std::vector<std::string>{"bmp", "tif"}));
    // The set's Off list matches the page, which shows the page was read even though the editor
    // was cancelled.
    EXPECT_EQ(*set->GetOffList("Types"), (OptionListC{"bmp", "tif"}));
}

}  // namespace
