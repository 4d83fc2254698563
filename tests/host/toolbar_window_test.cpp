/*
 * Tests the toolbar window that a tool-band context builds from an XML layout inside a rebar,
 * together with the layout-document helpers and the customize dialog. The fixture makes a rebar
 * and a reflection window, points the user and machine folders at a scratch directory and
 * registers the test plug-in. Build writes the layout file, makes a LayoutContextC over it and
 * returns the toolbar it created; Drop releases the context before it destroys the toolbar's
 * window. Tests drive the toolbar through window messages, simulated clicks and keys, and a
 * scripted UI agent that answers dialogs, menus and message boxes. They then read the results back
 * from the toolbar's buttons, its child windows, the commands' texts and the stored layout copy in
 * the registry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "host/button_control.h"
#include "host/combo_box_control.h"
#include "host/command.h"
#include "host/command_functions.h"
#include "host/dlg_customize.h"
#include "host/edit_control.h"
#include "host/label_control.h"
#include "host/layout_builder.h"
#include "host/layout_document.h"
#include "host/menu_control.h"
#include "host/pointer_set.h"
#include "host/separator_control.h"
#include "host/tool_band_context.h"
#include "host/toolbar_command_query.h"
#include "host/toolbar_window.h"
#include "host/toolbar_windows_impl.h"
#include "platform/base/messages.h"
#include "platform/base/module.h"
#include "platform/base/percent_encoding.h"
#include "platform/base/timers.h"
#include "platform/registry/scoped_key.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/brush.h"
#include "platform/ui/caret.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/custom_draw.h"
#include "platform/ui/device_context.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/font.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menu.h"
#include "platform/ui/rebar.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/system_colors.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_print.h"
#include "platform/xml/xml_node.h"
#include "tests/host/plugin_folder.h"
#include "tests/support/odd_folder_names.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

namespace host {

namespace {

using host_test::PluginFolderC;

// Registry key under which the stored copy of the layout is kept. LayoutContextC::GetSettingsKey
// hands it to the band, and the layout-document tests read and write the same key directly, so
// both sides meet on one value.
constexpr char kSettingsKey[] = "Software\\Test\\Toolbar";
constexpr char kStoredValue[] = "Layout";

// Wraps `body` in an XML declaration and the namespaced root element named "Test". A root without
// that namespace makes the build fail, as a later test shows, so every layout a test builds goes
// through here. The declaration names ISO-8859-1 as the encoding.
std::string LayoutText(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
           "<toolband xmlns=\"urn:tervik:toolband\" name=\"Test\">" +
           body + "</toolband>";
}

// A toolbar context whose layout is a file of the test and whose stored copy is a value of
// the test's registry.
class LayoutContextC : public ToolBandContextC {
public:
    // Hands the base class the shared toolbar-window factory and the plug-in folder. Each Build
    // makes a new context over the same layout path and removes the old one first.
    LayoutContextC(std::string folder, std::string layoutPath)
        : ToolBandContextC(GetToolBarWindows(), std::move(folder)),
          layoutPath_(std::move(layoutPath)) {}

    std::string GetLayoutUrl() override { return layoutPath_; }
    // The root comes from settingsRoot rather than a constant, so a test can swap in a handle that
    // is not an open key and make the save fail.
    void GetSettingsKey(platform::HKEY* root, std::string* key, std::string* valueName) override {
        *root = settingsRoot;
        *key = kSettingsKey;
        *valueName = kStoredValue;
    }
    const char* GetClsid() override { return "{test}"; }
    // Adds no commands of its own, so the only commands present are the ones the tests look up by
    // name.
    void CreateCustomCommands() override {}
    // As the band's: the plug-ins' start-up command runs.
    void OnCreated() override {
        // GetCommand returns null when no loaded plug-in defines the command, and then nothing
        // runs. A plug-in that adds a button at start-up does so through this command, as the
        // plug-in button test shows.
        if (CommandI* created = GetCommand("Download.ToolBandCreated")) {
            created->Execute();
        }
    }

    // Public so that CustomizeTest can point it at a handle that is not a key while the dialog is
    // open, and set it back to the current user's root afterwards.
    platform::HKEY settingsRoot = platform::HKEY_CURRENT_USER;

private:
    std::string layoutPath_;
};

// Counts the messages that reach a window, by their number, for as long as it lives; then puts
// back the procedure that it replaced.
class MessageCounterC {
public:
    // Installs a lambda as the window procedure and keeps the procedure it replaced in previous_.
    // Each message is counted by its number and then passed to that procedure, so the window
    // behaves as before while being watched.
    explicit MessageCounterC(platform::WindowHandle window) : window_(window) {
        previous_ = platform::SetWindowProc(
            window,
            [this](platform::WindowHandle at, uint32_t message, uintptr_t wParam, intptr_t lParam) {
                ++counts_[message];
                return previous_(at, message, wParam, lParam);
            });
    }
    // Puts back the saved procedure, so the counter must be destroyed before the window is.
    // Copying is disabled because the lambda captures `this`: a copy would leave the window
    // calling into the original object's map.
    ~MessageCounterC() { platform::SetWindowProc(window_, previous_); }
    MessageCounterC(const MessageCounterC&) = delete;
    MessageCounterC& operator=(const MessageCounterC&) = delete;

    // Uses find rather than operator[], so a message that never arrived counts as 0 and the map
    // gains no entry, which keeps the method const.
    int Count(uint32_t message) const {
        const auto found = counts_.find(message);
        return found != counts_.end() ? found->second : 0;
    }

private:
    // The window whose procedure was replaced; the destructor restores the saved procedure on it.
    platform::WindowHandle window_;
    platform::WindowProc previous_;
    std::map<uint32_t, int> counts_;
};

class ToolBarWindowTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, and scratch_ is declared before user_ and
    // machine_, so scratch_.File already has a folder when the two environment variables are
    // pointed at it. The variables keep their values for the fixture's lifetime. The rebar is 600
    // by 30 and the reflection window over it is 600 by 26; the layouts below fill that width.
    ToolBarWindowTest()
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")) {
        // Registers the test plug-in binary in the plug-in folder. Every context built later loads
        // it, and that is where the Test.Hello and Test.Plain commands come from.
        plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
        platform::WindowParamsC params;
        params.className = platform::kRebarClass;
        params.style = platform::WS_VISIBLE;
        params.rect = {0, 0, 600, 30};
        rebar_ = platform::CreateWindow(params);
        // The reflection window is the toolbar's parent. Notices and WM_COMMAND messages that the
        // tests send to it reach the toolbar as the toolbar's own notices would.
        reflection_ = GetToolBarWindows()->CreateReflectionWindow(rebar_);
        platform::MoveWindow(reflection_, {0, 0, 600, 26});
    }

    // Drop runs first, so the toolbar's window is gone before the rebar it sits in is destroyed.
    ~ToolBarWindowTest() override {
        Drop();
        platform::DestroyWindow(rebar_);
    }

    // Unloads the context, then destroys its toolbar's window, as the band does.
    void Drop() {
        // No context exists before the first build or after an earlier Drop, so repeated calls do
        // nothing.
        if (context_ == nullptr) {
            return;
        }
        // The window handle is read while the context still holds the toolbar. The window is
        // destroyed only after the context has been released, which is the order the band uses.
        ToolBarI* toolbar = context_->GetToolBar();
        const platform::WindowHandle window = toolbar != nullptr ? toolbar->GetWnd() : nullptr;
        context_.reset();
        if (window != nullptr) {
            platform::DestroyWindow(window);
        }
    }

    // Makes the context over a layout file of `text` and has it create the tool band; the
    // band's window, none when the build fails.
    platform::WindowHandle CreateBand(const std::string& text) {
        Drop();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the context reads it on the next lines.
        std::ofstream(LayoutPath()) << text;
        context_ = std::make_unique<LayoutContextC>(plugins_.Folder(), LayoutPath());
        // The band is created with reflection_ as its parent. The result is null when the layout
        // builds no toolbar, and CreateBand passes that on unchanged.
        return context_->CreateToolBand(reflection_, nullptr, nullptr);
    }

    std::string LayoutPath() const { return scratch_.File("layout.xml"); }

    // Builds the toolbar from a layout of `body`; null when the build fails.
    ToolBarWindowC* Build(const std::string& body) {
        const platform::WindowHandle window = CreateBand(LayoutText(body));
        if (window == nullptr) {
            return nullptr;
        }
        // Gives the toolbar its full 600 by 26 and handles the pending messages, so the layout is
        // finished before any test reads it. In the printed layout below, the stretching button
        // takes 428 of this width, that is 600 minus the 172 used before it.
        platform::MoveWindow(window, {0, 0, 600, 26});
        platform::PumpPendingMessages();
        // Assumes that the factory from GetToolBarWindows makes ToolBarWindowC objects; every test
        // below relies on that cast.
        return static_cast<ToolBarWindowC*>(context_->GetToolBar());
    }

    // The toolbar's answer to a custom-draw notice of the stage for the button `id`.
    intptr_t CustomDraw(ToolBarWindowC* toolbar, uint32_t stage, uintptr_t id,
                        platform::DcHandle dc) {
        // The notice goes to the reflection window, as one sent by the toolbar would. windowFrom
        // names the toolbar so the handler can tell which toolbar is being painted, and itemSpec
        // carries the button's command id.
        platform::NmCustomDrawC notice;
        notice.hdr.windowFrom = toolbar->GetWnd();
        notice.hdr.code = platform::NM_CUSTOMDRAW;
        notice.drawStage = stage;
        notice.itemSpec = id;
        notice.dc = dc;
        return platform::SendMessage(reflection_, platform::WM_NOTIFY, 0,
                                     reinterpret_cast<intptr_t>(&notice));
    }

    // The rectangle of the button with the command id `id`; none when the toolbar has no such
    // button.
    static std::optional<platform::RectC> ButtonRect(ToolBarWindowC* toolbar, int id) {
        // TB_GETRECT takes a command id rather than an index. It returns 0 when no button has that
        // id, and then the result is empty.
        platform::RectC rect;
        if (platform::SendMessage(toolbar->GetWnd(), platform::TB_GETRECT,
                                  static_cast<uintptr_t>(id),
                                  reinterpret_cast<intptr_t>(&rect)) == 0) {
            return std::nullopt;
        }
        return rect;
    }

    // An edit field of `command`, 80 wide, added to the toolbar.
    static EditControlC* AddEditField(
        ToolBarWindowC* toolbar, CommandI* command,
        uint32_t pendingTextIntervalMs = EditControlC::kPendingTextIntervalMs) {
        // Made with new and never deleted by the tests: the toolbar takes the control over once it
        // has been added. The interval sets how often texts from other threads may reach the
        // field; the thread tests pass their own values.
        auto* edit = new EditControlC(command, pendingTextIntervalMs);
        edit->SetWidth(80);
        toolbar->AddControl(edit);
        return edit;
    }

    // A toolbar with a combo box on it: the toolbar, the control and the control's window.
    struct ComboOnToolbarC {
        ToolBarWindowC* toolbar = nullptr;
        ComboBoxControlC* control = nullptr;
        platform::WindowHandle combo = nullptr;
    };

    // Builds a toolbar of a separator and adds a combo box of `command` to it, 100 wide; a fixed
    // list has no edit field. No window when the toolbar or the combo box could not be made.
    ComboOnToolbarC BuildWithComboBox(CommandI* command, bool fixedList) {
        // A single separator gives a toolbar that holds no command of the test's own, so the combo
        // box added afterwards is the only control bound to `command`.
        ComboOnToolbarC made;
        made.toolbar = Build("<separator/>");
        if (made.toolbar == nullptr) {
            return made;
        }
        // The fixed-list flag is set before AddControl, so the combo box is already a plain list,
        // without an edit field, when its window is made.
        made.control = new ComboBoxControlC(command);
        if (fixedList) {
            made.control->SetFlags(static_cast<int>(kControlFixedList));
        }
        made.control->SetWidth(100);
        made.toolbar->AddControl(made.control);
        // The window is read after AddControl, the point at which the tests expect the control's
        // window to exist.
        made.combo = made.control->GetWnd();
        return made;
    }

    // Down in the combo box `combo`, as the user opens its list; whether the list is open.
    static bool OpenList(platform::WindowHandle combo) {
        // Down in a combo box opens its list. CB_GETDROPPEDSTATE is nonzero while the list is
        // open, so a false result means the key did not open it.
        platform::PressKey(combo, platform::VK_DOWN);
        platform::PumpPendingMessages();
        return platform::SendMessage(combo, platform::CB_GETDROPPEDSTATE, 0, 0) != 0;
    }

    // The command ids of the toolbar's buttons in their order, each followed by a space.
    std::string Buttons(ToolBarWindowC* toolbar) {
        // Walks every button by index with TB_BUTTONCOUNT and TB_GETBUTTON, separators included.
        // With three buttons numbered 1 to 3 the result is "1 2 3 ". The trailing space lets a
        // test add "<id> " to an earlier result and compare the two strings directly.
        std::string text;
        const intptr_t count =
            platform::SendMessage(toolbar->GetWnd(), platform::TB_BUTTONCOUNT, 0, 0);
        for (intptr_t index = 0; index < count; ++index) {
            platform::TbButtonC button;
            platform::SendMessage(toolbar->GetWnd(), platform::TB_GETBUTTON,
                                  static_cast<uintptr_t>(index),
                                  reinterpret_cast<intptr_t>(&button));
            text += std::to_string(button.command) + " ";
        }
        return text;
    }

    // Declared first so that it is constructed before the environment variables that point into
    // it, and destroyed after them.
    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
    PluginFolderC plugins_;
    platform::WindowHandle rebar_ = nullptr;
    platform::WindowHandle reflection_ = nullptr;
    // Owns the current band's context. Drop resets it before destroying the toolbar's window.
    std::unique_ptr<LayoutContextC> context_;
};

// Ids are given in document order, menu entries and separators included. The logo menu is 1 and
// its items are 2, 3 and 4; the outer separator is 5; then come Say hello 6, the label 7, Hidden 8
// and Stretch 9. The unknown command and the unknown element make no control and take no id.
constexpr char kPrintedLayout[] =
    "<menu image=\"231\"><button command=\"Test.Hello\" caption=\"Hello\"/><separator/>"
    "<button command=\"Test.Plain\" caption=\"Plain\"/></menu>"
    "<separator/>"
    "<button command=\"Test.Hello\" caption=\"Say hello\" show-caption=\"yes\"/>"
    "<label command=\"Test.Plain\" caption=\"Plain text\"/>"
    "<button command=\"Test.Unknown\" caption=\"Nobody\"/>"
    "<bogus command=\"Test.Hello\"/>"
    "<button command=\"Test.Plain\" caption=\"Hidden\" disabled=\"1\"/>"
    "<button command=\"Test.Plain\" caption=\"Stretch\" auto-size=\"yes\"/>";

// Each case builds a toolbar, checks the button height, then counts the insert and delete messages
// that adding one more button causes. With no images the buttons are 21 high, and the new button
// is inserted, deleted and inserted again: 2 inserts and 1 delete. With image 210 they are 22
// high, and a single insert is enough. In both cases the new id ends up last.
TEST_F(ToolBarWindowTest, ButtonsOfAnotherHeightThanTheBandsAreMadeOnceMore) {
    const struct {
        const char* layout;
        int height;
        int inserts;
    } cases[] = {
        {"<separator/>", 21, 2},  // no images yet: the buttons are 21 high
        {"<button command=\"Test.Hello\" caption=\"Image\" image=\"210\"/>", 22, 1},
    };
    for (const auto& c : cases) {
        ToolBarWindowC* toolbar = Build(c.layout);
        ASSERT_NE(toolbar, nullptr) << c.layout;
        const platform::WindowHandle window = toolbar->GetWnd();
        EXPECT_EQ(
            platform::SizeFromParam(platform::SendMessage(window, platform::TB_GETBUTTONSIZE, 0, 0))
                .cy,
            c.height);
        // Made after Build, so only the messages caused by AddControl are counted.
        const MessageCounterC counter(window);
        const std::string before = Buttons(toolbar);
        auto* added = new ButtonControlC(context_->GetCommand("Test.Plain"), "Added");
        toolbar->AddControl(added);
        EXPECT_EQ(counter.Count(platform::TB_INSERTBUTTON), c.inserts) << c.layout;
        EXPECT_EQ(counter.Count(platform::TB_DELETEBUTTON), c.inserts - 1) << c.layout;
        // The button keeps its place after being made once more: its id is appended to the earlier
        // list, and nothing is reordered.
        EXPECT_EQ(Buttons(toolbar), before + std::to_string(added->GetId()) + " ") << c.layout;
    }
}

// A new width on its own lays nothing out. WM_SETTINGCHANGE lays the controls out again, and only
// then does the first button, read by index 0, take the extra 40 pixels.
TEST_F(ToolBarWindowTest, ASettingsChangeLaysTheControlsOutAgain) {
    ToolBarWindowC* toolbar =
        Build("<button command=\"Test.Hello\" caption=\"Wide\"/><separator/>");
    ASSERT_NE(toolbar, nullptr);
    ControlPointerSetC found;
    toolbar->FindByText("Wide", &found);
    ASSERT_EQ(found.GetSize(), 1);
    const auto width = [&] {
        platform::RectC rect;
        platform::SendMessage(toolbar->GetWnd(), platform::TB_GETITEMRECT, 0,
                              reinterpret_cast<intptr_t>(&rect));
        return rect.Width();
    };
    const int before = width();
    found[0]->SetWidth(before + 40);
    EXPECT_EQ(width(), before) << "a new width alone lays out nothing";
    platform::SendMessage(toolbar->GetWnd(), platform::WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(width(), before + 40);
}

// The print lists five of the seven elements that make controls: the hidden one is missing. Menu
// entries are printed with their menu, and the label's Static window sits inside the label's
// button, from 120 to 172.
TEST_F(ToolBarWindowTest, PrintsTheToolbarBuiltFromALayout) {
    ToolBarWindowC* toolbar = Build(kPrintedLayout);
    ASSERT_NE(toolbar, nullptr);
    // The logo menu shows its command's text; the unknown command, the unknown element and the
    // switched-off button make no button; the stretching button takes the spare width.
    EXPECT_EQ(platform::PrintWindowTree(toolbar->GetWnd()),
              "ToolbarWindow32 id=0 \"\" [0,0 600x26] style=0x5401994D\n"
              "  buttons=5 button=23x21 bitmap=16x15 padding=7x6 exstyle=0x09 hot=-1\n"
              "  0 id=1 image=-2 style=0xD0 state=0x04 [0,0 63x21] \"plug-in nop\"\n"
              "  1 id=5 image=6 style=0x01 state=0x00 [63,0 6x21]\n"
              "  2 id=6 image=-2 style=0x50 state=0x04 [69,0 51x21] \"Say hello\"\n"
              "  3 id=7 image=-2 style=0x40 state=0x00 [120,0 52x21] \"Plain text\"\n"
              "  4 id=9 image=-2 style=0x50 state=0x00 [172,0 428x21] \"Stretch\"\n"
              // Every control bound to a command, shown or not, menu entries with their menu.
              "  command 1 ToolBand.Nop\n"
              "  command 2 Test.Hello in menu 1\n"
              "  command 4 Test.Plain in menu 1\n"
              "  command 6 Test.Hello\n"
              "  command 7 Test.Plain\n"
              "  command 8 Test.Plain\n"
              "  command 9 Test.Plain\n"
              "  Static id=65535 \"Plain text\" [124,4 46x16] style=0x50000000\n");

    // Custom draw: the label's button is left to its window; the logo is painted after the
    // logo menu's button, 3 pixels in.
    auto draw = [&](uint32_t stage, uintptr_t id, platform::DcHandle dc) {
        return CustomDraw(toolbar, stage, id, dc);
    };
    // The pre-paint stage asks for item notices. The label's button, 7, is skipped because its
    // Static window draws it; button 6 is drawn by default; the logo menu, 1, asks for a
    // post-paint notice so the logo can be painted over it.
    EXPECT_EQ(draw(platform::CDDS_PREPAINT, 0, nullptr), platform::CDRF_NOTIFYITEMDRAW);
    EXPECT_EQ(draw(platform::CDDS_ITEMPREPAINT, 7, nullptr), platform::CDRF_SKIPDEFAULT);
    EXPECT_EQ(draw(platform::CDDS_ITEMPREPAINT, 6, nullptr), platform::CDRF_DODEFAULT);
    EXPECT_EQ(draw(platform::CDDS_ITEMPREPAINT, 1, nullptr), platform::CDRF_NOTIFYPOSTPAINT);
    // A 70 by 22 canvas in a memory context receives the post-paint for button 1. The logo is
    // painted 3 pixels in, so image point (1,5) is read at canvas point (4,8) and image point
    // (4,3) at (7,6).
    const platform::BitmapHandle canvas = platform::CreateBitmap(70, 22);
    const platform::DcHandle dc = platform::CreateCompatibleDC(nullptr);
    const platform::BitmapHandle before = platform::SelectBitmap(dc, canvas);
    draw(platform::CDDS_ITEMPOSTPAINT, 1, dc);
    EXPECT_EQ(platform::GetPixel(dc, 3 + 1, 3 + 5), platform::MakeRgb(30, 73, 150));
    EXPECT_EQ(platform::GetPixel(dc, 3 + 4, 3 + 3), platform::MakeRgb(255, 255, 255));
    // Selects the previous bitmap again, so the canvas is no longer selected when the context and
    // the bitmap are deleted.
    platform::SelectBitmap(dc, before);
    platform::DeleteDC(dc);
    platform::DeleteBitmap(canvas);
}

// A program finds the control of a command by asking the toolbar window: the first control
// bound to it, in the order of the print above.
TEST_F(ToolBarWindowTest, AnswersWhichControlIsBoundToACommand) {
    ToolBarWindowC* toolbar = Build(kPrintedLayout);
    ASSERT_NE(toolbar, nullptr);
    const auto find = [&](const char* command) {
        ToolbarCommandPlaceC place{-1, -1};
        const intptr_t found = platform::SendMessage(toolbar->GetWnd(), WM_FM_FIND_COMMAND,
                                                     reinterpret_cast<uintptr_t>(command),
                                                     reinterpret_cast<intptr_t>(&place));
        return found == 1 ? std::to_string(place.id) + " in " + std::to_string(place.menuId)
                          : "none";
    };
    EXPECT_EQ(find("ToolBand.Nop"), "1 in 0");
    EXPECT_EQ(find("Test.Hello"), "2 in 1");  // the menu's entry comes before the button
    EXPECT_EQ(find("Test.Plain"), "4 in 1");
    EXPECT_EQ(find("test.hello"), "none");
    EXPECT_EQ(find("Test.Unknown"), "none");
    EXPECT_EQ(find(""), "none");
    EXPECT_EQ(platform::SendMessage(toolbar->GetWnd(), WM_FM_FIND_COMMAND, 0, 0), 0);
}

// FindByCommandId searches the toolbar's own controls only, so the menu's Test.Hello entry is not
// found and the one result is the button with id 6. A click at the centre of that button's
// rectangle is handled once the pending messages are pumped. The expected command text shows a
// single execution.
TEST_F(ToolBarWindowTest, AClickOnAPlugInButtonReachesExecute) {
    ToolBarWindowC* toolbar = Build(kPrintedLayout);
    ASSERT_NE(toolbar, nullptr);
    CommandI* hello = context_->GetCommand("Test.Hello");
    ControlPointerSetC found;
    toolbar->FindByCommandId("Test.Hello", &found);
    ASSERT_EQ(found.GetSize(), 1) << "the menu's items are not the toolbar's";
    auto* button = static_cast<ControlC*>(found[0]->GetControlImpl());
    const std::optional<platform::RectC> rect = ButtonRect(toolbar, button->GetId());
    ASSERT_TRUE(rect);
    platform::ClickWindow(toolbar->GetWnd(), (rect->left + rect->right) / 2,
                          (rect->top + rect->bottom) / 2);
    platform::PumpPendingMessages();
    EXPECT_EQ(hello->GetText().Str(), "executed 1 in state 1");
}

// The menu has its own command and shows its caption. A click 2 pixels from its left edge lands on
// the button part, away from the drop-down arrow, so the menu's command runs rather than the menu
// opening.
TEST_F(ToolBarWindowTest, AClickBesideTheArrowOfAMenuWithACommandReachesExecute) {
    ToolBarWindowC* toolbar = Build(
        "<menu command=\"Test.Hello\" caption=\"Hello menu\" show-caption=\"yes\">"
        "<button command=\"Test.Plain\" caption=\"Plain\"/></menu>");
    ASSERT_NE(toolbar, nullptr);
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    ASSERT_EQ(all.GetSize(), 1);
    // GetAll returns the toolbar's top-level controls, and the menu is the only one; its entry
    // stays inside the menu's container.
    auto* menu = static_cast<ControlC*>(all[0]->GetControlImpl());
    const std::optional<platform::RectC> rect = ButtonRect(toolbar, menu->GetId());
    ASSERT_TRUE(rect);
    // The button's own part runs the menu's command; only the arrow drops the menu down.
    platform::ClickWindow(toolbar->GetWnd(), rect->left + 2, (rect->top + rect->bottom) / 2);
    platform::PumpPendingMessages();
    EXPECT_EQ(context_->GetCommand("Test.Hello")->GetText().Str(), "executed 1 in state 1");
}

// A drop-down notice for the logo menu makes the toolbar show its popup. The scripted agent
// answers that popup with the id of the menu's Test.Hello entry, and the entry's command runs.
TEST_F(ToolBarWindowTest, AMenuItemChosenFromTheDropDownReachesExecute) {
    ToolBarWindowC* toolbar = Build(kPrintedLayout);
    ASSERT_NE(toolbar, nullptr);
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    auto* menu = static_cast<ControlC*>(all[0]->GetControlImpl());
    ControlPointerSetC items;
    menu->GetContainer()->FindByCommandId("Test.Hello", &items);
    ASSERT_EQ(items.GetSize(), 1);
    const int itemId = static_cast<ControlC*>(items[0]->GetControlImpl())->GetId();

    // Any step the agent did not expect is recorded in problems instead of failing inside the
    // agent, so the test checks the list afterwards.
    std::vector<std::string> problems;
    platform::ScriptedUiAgentC agent(
        [&](const std::string& problem) { problems.push_back(problem); });
    agent.ExpectPopupMenu(static_cast<uint32_t>(itemId));
    platform::SetUiAgent(&agent);
    platform::NmToolbarC drop;
    drop.hdr.windowFrom = toolbar->GetWnd();
    drop.hdr.code = platform::TBN_DROPDOWN;
    drop.item = menu->GetId();
    platform::SendMessage(reflection_, platform::WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&drop));
    platform::PumpPendingMessages();
    // The agent is removed before the checks, so a failed check does not leave it installed.
    platform::SetUiAgent(nullptr);
    EXPECT_TRUE(problems.empty());
    // Pending is 0 only when the agent used every expected step, here the one popup menu.
    EXPECT_EQ(agent.Pending(), 0u);
    EXPECT_EQ(context_->GetCommand("Test.Hello")->GetText().Str(), "executed 1 in state 1");
}

// A thousand rounds of adding and removing a button push the next id above 1000. The late button
// is flagged as added at run time. WM_COMMAND carries only the low 16 bits of the id; sent once to
// the reflection window and once to the rebar, it reaches the command both times, so the text
// counts two executions.
TEST_F(ToolBarWindowTest, IdsAboveOneThousandStillReachTheirControls) {
    ToolBarWindowC* toolbar = Build("<separator/>");
    ASSERT_NE(toolbar, nullptr);
    CommandI* hello = context_->GetCommand("Test.Hello");
    for (int round = 0; round < 1000; ++round) {
        auto* passing = new ButtonControlC(hello, "passing");
        toolbar->AddControl(passing);
        toolbar->RemoveControl(passing);
    }
    auto* late = new ButtonControlC(hello, "late");
    toolbar->AddControl(late);
    ASSERT_GT(late->GetId(), 1000);
    EXPECT_NE(late->GetFlags() & kControlAddedAtRunTime, 0u);
    platform::SendMessage(reflection_, platform::WM_COMMAND,
                          platform::MakeCommandWParam(static_cast<uint16_t>(late->GetId()), 0),
                          reinterpret_cast<intptr_t>(toolbar->GetWnd()));
    platform::SendMessage(rebar_, platform::WM_COMMAND,
                          platform::MakeCommandWParam(static_cast<uint16_t>(late->GetId()), 0),
                          reinterpret_cast<intptr_t>(toolbar->GetWnd()));
    EXPECT_EQ(hello->GetText().Str(), "executed 2 in state 0");
}

// The counter is placed on the rebar before the toolbar is built, so the toolbar's procedure sits
// above it. An unhandled WM_COMMAND still reaches the counter. After ReleaseToolBar and destroying
// the window, the rebar's procedure is the counter's again, and the count rises to 2.
TEST_F(ToolBarWindowTest, DestroyingTheToolbarPutsBackTheRebarsProcedure) {
    const MessageCounterC counter(rebar_);
    ToolBarWindowC* toolbar = Build("<separator/>");
    ASSERT_NE(toolbar, nullptr);
    platform::SendMessage(rebar_, platform::WM_COMMAND, 7, 0);
    EXPECT_EQ(counter.Count(platform::WM_COMMAND), 1)
        << "a message the toolbar does not take goes on";
    // The context lets go of the toolbar before its window is destroyed, the same order Drop uses;
    // the test destroys the window itself.
    context_->ReleaseToolBar();
    platform::DestroyWindow(toolbar->GetWnd());
    platform::SendMessage(rebar_, platform::WM_COMMAND, 7, 0);
    EXPECT_EQ(counter.Count(platform::WM_COMMAND), 2) << "the procedure that was replaced is back";
}

// Two separators are each 6 wide, so the second starts at 6. Three buttons that stretch, each set
// to width 0, then get a size of 12 + 30 + 100. After the 12 taken by the separators, 130 is left,
// and each button is 43 wide, 10 + 33, using 129 of it.
TEST_F(ToolBarWindowTest, LaysOutSeparatorsMinimumWidthsAndSpareWidth) {
    ToolBarWindowC* toolbar = Build("<separator/><separator/>");
    ASSERT_NE(toolbar, nullptr);
    platform::RectC rect;
    platform::SendMessage(toolbar->GetWnd(), platform::TB_GETITEMRECT, 1,
                          reinterpret_cast<intptr_t>(&rect));
    EXPECT_EQ(rect.left, 6);
    EXPECT_EQ(rect.Width(), 6);

    CommandI* plain = context_->GetCommand("Test.Plain");
    std::vector<ControlC*> stretch;
    for (int index = 0; index < 3; ++index) {
        stretch.push_back(new ButtonControlC(plain, "s"));
        // The auto-size flag is set before AddControl and the width is set to 0 after it. The
        // WM_SIZE below is what lays them out; the widths they had before it do not count.
        stretch.back()->SetFlags(static_cast<int>(kControlAutoSize));
        toolbar->AddControl(stretch.back());
        stretch.back()->SetWidth(0);
    }
    platform::SendMessage(toolbar->GetWnd(), platform::WM_SIZE, 0,
                          platform::MakeSizeParam(12 + 30 + 100, 26));
    for (ControlC* control : stretch) {
        const std::optional<platform::RectC> stretched = ButtonRect(toolbar, control->GetId());
        ASSERT_TRUE(stretched);
        EXPECT_EQ(stretched->Width(), 10 + 33);
    }
}

// The stranger separator is not on the toolbar, so inserting before it or after it adds nothing.
// The control keeps id 0 and stays the caller's; the unique_ptr deletes it at the end of the test.
TEST_F(ToolBarWindowTest, InsertingBeforeAControlNotInTheToolbarChangesNothing) {
    ToolBarWindowC* toolbar = Build("<separator/>");
    ASSERT_NE(toolbar, nullptr);
    SeparatorControlC stranger;
    auto control = std::make_unique<ButtonControlC>(context_->GetCommand("Test.Plain"), "x");
    toolbar->InsertBefore(control.get(), &stranger);
    toolbar->InsertAfter(control.get(), &stranger);
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    EXPECT_EQ(all.GetSize(), 1);
    EXPECT_EQ(control->GetId(), 0) << "the control stays the caller's";
}

// Ids in the menu are handed out as controls are added: First 2, the separator 3 and Second 4.
// Second is placed before First in the popup, but the separator's line is put at the end rather
// than before First. Removing the separator takes its line away, and removing Second takes its
// entry away.
TEST_F(ToolBarWindowTest, AMenuRemovesTheSeparatorLinesItAdded) {
    ToolBarWindowC* toolbar = Build("<menu caption=\"Play\"/>");
    ASSERT_NE(toolbar, nullptr);
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    auto* menu = static_cast<MenuControlC*>(all[0]->GetControlImpl());
    ControlContainerI* items = menu->GetContainer();
    CommandI* plain = context_->GetCommand("Test.Plain");
    auto* first = new ButtonControlC(plain, "First");
    auto* separator = new SeparatorControlC;
    auto* second = new ButtonControlC(plain, "Second");
    items->AddControl(first);
    items->InsertBefore(separator, first);
    items->InsertBefore(second, first);
    EXPECT_EQ(platform::PrintMenu(menu->GetPopup()),
              "\"Second\" id=4 grayed\n\"First\" id=2 grayed\n-\n")
        << "a separator's line goes at the end";

    items->RemoveControl(separator);
    EXPECT_EQ(platform::PrintMenu(menu->GetPopup()),
              "\"Second\" id=4 grayed\n\"First\" id=2 grayed\n");
    items->RemoveControl(second);
    EXPECT_EQ(platform::PrintMenu(menu->GetPopup()), "\"First\" id=2 grayed\n");
}

// 0x10000 rounds use up every id that fits in 16 bits. The next control then takes the lowest id
// no control holds, which is 2, because First holds 1. A WM_COMMAND with id 2 runs Test.Hello once
// and leaves Test.Plain's text as it was.
TEST_F(ToolBarWindowTest, IdsStayWithinWhatACommandMessageCarries) {
    ToolBarWindowC* toolbar = Build("<button command=\"Test.Plain\" caption=\"First\"/>");
    ASSERT_NE(toolbar, nullptr);
    CommandI* hello = context_->GetCommand("Test.Hello");
    const std::string plain = context_->GetCommand("Test.Plain")->GetText().Str();
    for (int round = 0; round < 0x10000; ++round) {
        auto* passing = new ButtonControlC(hello, "passing");
        toolbar->AddControl(passing);
        toolbar->RemoveControl(passing);
    }
    // The ids were used up: the lowest that no control holds is taken again, never one whose
    // low 16 bits are another control's.
    auto* late = new ButtonControlC(hello, "late");
    toolbar->AddControl(late);
    EXPECT_EQ(late->GetId(), 2);
    platform::SendMessage(reflection_, platform::WM_COMMAND,
                          platform::MakeCommandWParam(static_cast<uint16_t>(late->GetId()), 0),
                          reinterpret_cast<intptr_t>(toolbar->GetWnd()));
    EXPECT_EQ(hello->GetText().Str(), "executed 1 in state 1");
    EXPECT_EQ(context_->GetCommand("Test.Plain")->GetText().Str(), plain);
}

// The menu in the layout lists an edit, a read-only field, a combo box, a label and a button. Only
// the button becomes a menu item, so the container and the popup each hold exactly one entry.
TEST_F(ToolBarWindowTest, AMenuOfTheLayoutMakesNoControlsItWouldRefuse) {
    ToolBarWindowC* toolbar = Build(
        "<menu caption=\"Play\"><edit command=\"Test.Plain\" width=\"50\"/>"
        "<read-only command=\"Test.Plain\"/><combo-box command=\"Test.Plain\"/>"
        "<label command=\"Test.Plain\" caption=\"label\"/>"
        "<button command=\"Test.Hello\" caption=\"Hello\"/></menu>");
    ASSERT_NE(toolbar, nullptr);
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    ASSERT_EQ(all.GetSize(), 1);
    auto* menu = static_cast<MenuControlC*>(all[0]->GetControlImpl());
    ControlPointerSetC items;
    menu->GetContainer()->GetAll(&items);
    ASSERT_EQ(items.GetSize(), 1);
    EXPECT_EQ(static_cast<ControlC*>(items[0]->GetControlImpl())->GetType(), kControlButton);
    EXPECT_EQ(platform::GetMenuItemCount(menu->GetPopup()), 1);
}

// The disabled attribute hides the Two button, so only the logo menu, id 1, has a button. The menu
// stays shown even though it is marked disabled. Both controls are still in the toolbar's list;
// only the logo menu carries the logo flag.
TEST_F(ToolBarWindowTest, TheLogoMenuStaysShownWhenItsElementIsDisabled) {
    ToolBarWindowC* toolbar = Build(
        "<menu image=\"231\" disabled=\"1\"><button command=\"ToolBand.ToolbarLayout\""
        " caption=\"Customize...\"/></menu>"
        "<button command=\"Test.Plain\" caption=\"Two\" disabled=\"1\"/>");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(Buttons(toolbar), "1 ");
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    ASSERT_EQ(all.GetSize(), 2);
    EXPECT_NE(static_cast<ControlC*>(all[0]->GetControlImpl())->GetFlags() & kControlLogoMenu, 0u);
}

// WM_CTLCOLORSTATIC for the label returns the null stock brush, so the toolbar's background shows
// through behind its text. The edit's formatting rectangle is expected to start one pixel down and
// to be derived from the edit window's own width and height.
TEST_F(ToolBarWindowTest, ALabelStandsOnTheToolbarsBackgroundAndAnEditKeepsItsTextInside) {
    ToolBarWindowC* toolbar = Build(
        "<label command=\"Test.Plain\" caption=\"Plain text\"/>"
        "<edit command=\"Test.Hello\" width=\"100\"/>");
    ASSERT_NE(toolbar, nullptr);
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    ASSERT_EQ(all.GetSize(), 2);
    const platform::WindowHandle label = all[0]->GetWnd();
    const platform::WindowHandle edit = all[1]->GetWnd();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(platform::SendMessage(toolbar->GetWnd(), platform::WM_CTLCOLORSTATIC, 0,
                                    reinterpret_cast<intptr_t>(label)),
              reinterpret_cast<intptr_t>(platform::GetStockBrush(platform::NULL_BRUSH)));

    const platform::RectC window = platform::GetWindowRect(edit);
    platform::RectC format;
    platform::SendMessage(edit, platform::EM_GETRECT, 0, reinterpret_cast<intptr_t>(&format));
    EXPECT_EQ(format, (platform::RectC{0, 1, window.Width() + 4 - 11, window.Height() - 1}));
}

// The caption is the label's text only until its command has a text of its own: a command
// text emptied again leaves the label empty.
TEST_F(ToolBarWindowTest, ALabelShowsItsCaptionOnlyUntilItsCommandHasAText) {
    // The steps run in order. At first the layout's caption shows. A command text replaces it, an
    // empty command text leaves the label empty rather than bringing the caption back, and a later
    // text shows again.
    ToolBarWindowC* toolbar = Build("<label command=\"Test.Plain\" caption=\"Plain text\"/>");
    ASSERT_NE(toolbar, nullptr);
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    ASSERT_EQ(all.GetSize(), 1);
    const platform::WindowHandle label = all[0]->GetWnd();
    ASSERT_NE(label, nullptr);
    auto* plain = static_cast<CommandC*>(context_->GetCommand("Test.Plain"));
    const struct {
        // Null means the command's text is left as the layout made it, which is the first step.
        const char* commandText;  // none: as the layout made it
        const char* shown;
    } steps[] = {
        {nullptr, "Plain text"}, {"Now", "Now"}, {"", ""}, {"Later", "Later"}, {"", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.commandText != nullptr ? step.commandText : "created");
        if (step.commandText != nullptr) {
            SetCmdText(plain, step.commandText);
        }
        EXPECT_EQ(platform::GetWindowText(label), step.shown);
    }
}

// Each of the four controls has a window whose parent is the toolbar's bar window. Each window
// except the Static has the bar's font. The hidden flag clears WS_VISIBLE, and putting the old
// flags back restores it. RemoveAll then destroys all four windows.
TEST_F(ToolBarWindowTest, EachChildWindowHasTheToolbarsFontFollowsHiddenAndGoesWithItsControl) {
    ToolBarWindowC* toolbar = Build(
        "<label command=\"Test.Plain\" caption=\"Plain text\"/>"
        "<edit command=\"Test.Hello\" width=\"100\"/>"
        "<read-only command=\"Test.Plain\" width=\"80\"/>"
        "<combo-box command=\"Test.Plain\" width=\"120\"/>");
    ASSERT_NE(toolbar, nullptr);
    const platform::WindowHandle bar = toolbar->GetToolBarWnd();
    const intptr_t font = platform::SendMessage(bar, platform::WM_GETFONT, 0, 0);
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    ASSERT_EQ(all.GetSize(), 4);
    std::vector<platform::WindowHandle> windows;
    for (int i = 0; i < all.GetSize(); ++i) {
        ControlI* control = all[i];
        const platform::WindowHandle window = control->GetWnd();
        ASSERT_NE(window, nullptr) << i;
        windows.push_back(window);
        EXPECT_EQ(platform::GetParent(window), bar) << i;
        if (i > 0) {  // a static keeps no font
            EXPECT_EQ(platform::SendMessage(window, platform::WM_GETFONT, 0, 0), font) << i;
        }

        auto* own = static_cast<ControlC*>(control->GetControlImpl());
        const auto flags = static_cast<int>(own->GetFlags());
        // Adds the hidden flag to the saved flags. The two calls below clear the flags and then
        // set the saved ones again, which makes the window visible once more.
        own->SetFlags(flags | static_cast<int>(kControlHidden));
        EXPECT_EQ(platform::GetWindowStyle(window) & platform::WS_VISIBLE, 0u) << i;
        own->SetFlags(kControlFlagsClear);
        own->SetFlags(flags);
        EXPECT_NE(platform::GetWindowStyle(window) & platform::WS_VISIBLE, 0u) << i;
    }

    toolbar->RemoveAll();
    for (const platform::WindowHandle window : windows) {
        EXPECT_FALSE(platform::IsWindow(window));
    }
}

// After RemoveAll the toolbar no longer treats id 1 as the logo. A new logo menu without an image
// gets its default drawing instead of a post-paint notice.
TEST_F(ToolBarWindowTest, RemovingAllControlsForgetsTheLogo) {
    ToolBarWindowC* toolbar = Build(kPrintedLayout);
    ASSERT_NE(toolbar, nullptr);
    ASSERT_EQ(CustomDraw(toolbar, platform::CDDS_ITEMPREPAINT, 1, nullptr),
              platform::CDRF_NOTIFYPOSTPAINT);
    toolbar->RemoveAll();
    // A first menu without an image has no logo to paint.
    auto* menu = new MenuControlC(nullptr, "Menu");
    menu->SetFlags(static_cast<int>(kControlLogoMenu));
    toolbar->AddControl(menu);
    EXPECT_EQ(CustomDraw(toolbar, platform::CDDS_ITEMPREPAINT,
                         static_cast<uintptr_t>(menu->GetId()), nullptr),
              platform::CDRF_DODEFAULT);
}

// A label is a kind of window, and the menu refuses it: the container and the popup stay empty.
// The label lives on the stack, so it stays the caller's and is destroyed at the end of the test.
TEST_F(ToolBarWindowTest, AMenuRefusesWindowKindsAndLeavesThemWithTheCaller) {
    ToolBarWindowC* toolbar = Build("<menu caption=\"Play\"/>");
    ASSERT_NE(toolbar, nullptr);
    ControlPointerSetC all;
    toolbar->GetAll(&all);
    auto* menu = static_cast<MenuControlC*>(all[0]->GetControlImpl());
    LabelControlC label(context_->GetCommand("Test.Plain"), "label");
    menu->GetContainer()->AddControl(&label);
    ControlPointerSetC items;
    menu->GetContainer()->GetAll(&items);
    EXPECT_EQ(items.GetSize(), 0);
    EXPECT_EQ(platform::GetMenuItemCount(menu->GetPopup()), 0);
}

}  // namespace

namespace {

// Uses EXPECT rather than ASSERT, so text that does not load is reported and the document is still
// returned to the caller.
platform::XmlDocumentC Parse(const std::string& text) {
    platform::XmlDocumentC document = CreateLayoutDocument();
    EXPECT_TRUE(document.LoadXml(text)) << text;
    return document;
}

// Only the attributes and structure that the shipped layout decides are compared. A disabled
// attribute, which is the user's choice, makes no difference. Show-caption, element names,
// captions, the number of children and a root outside the namespace all make the layouts differ.
TEST(LayoutDocumentTest, ComparesWhatTheShippedLayoutDecides) {
    const std::string shipped =
        "<button command=\"A\" caption=\"a\" show-caption=\"yes\"/><menu><separator/></menu>";
    struct CaseC {
        const char* name;
        std::string stored;
        bool same;
    };
    const CaseC cases[] = {
        {"identical", LayoutText(shipped), true},
        {"only the user's choice differs",
         LayoutText("<button command=\"A\" caption=\"a\" show-caption=\"yes\" disabled=\"1\"/>"
                    "<menu disabled=\"1\"><separator/></menu>"),
         true},
        {"show-caption differs",
         LayoutText("<button command=\"A\" caption=\"a\"/><menu><separator/></menu>"), false},
        {"an element name differs",
         LayoutText("<label command=\"A\" caption=\"a\" show-caption=\"yes\"/>"
                    "<menu><separator/></menu>"),
         false},
        {"a caption differs",
         LayoutText("<button command=\"A\" caption=\"b\" show-caption=\"yes\"/>"
                    "<menu><separator/></menu>"),
         false},
        {"a child more",
         LayoutText("<button command=\"A\" caption=\"a\" show-caption=\"yes\"/>"
                    "<menu><separator/><separator/></menu>"),
         false},
        {"no namespaced root",
         "<toolband name=\"Test\"><button command=\"A\" caption=\"a\" show-caption=\"yes\"/>"
         "<menu><separator/></menu></toolband>",
         false},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(IsSameLayout(Parse(LayoutText(shipped)), Parse(c.stored)), c.same) << c.name;
    }
}

// The caption holds one character that Latin-1 can encode and one it cannot. The registry value is
// binary: the first character is stored as one byte and the second as a numeric character
// reference. Reading the value back gives the same layout and the original caption, and a value
// that is missing gives an empty document.
TEST(LayoutDocumentTest, TheStoredCopyIsKeptInTheRegistryAsLatin1Bytes) {
    test_support::ScratchDirC scratch;
    test_support::ScopedEnvC user("FETCHMERE_USER_DIR", scratch.File("user"));
    const platform::XmlDocumentC layout =
        Parse(LayoutText("<button command=\"A\" caption=\"Caf\xC3\xA9 \xE2\x82\xAC\"/>"));
    ASSERT_TRUE(SaveStoredLayout(layout, platform::HKEY_CURRENT_USER, kSettingsKey, kStoredValue));

    // The key is opened directly, without the layout helpers, so the bytes checked are exactly
    // what SaveStoredLayout wrote.
    platform::ScopedKeyC key;
    ASSERT_EQ(platform::RegOpenKey(platform::HKEY_CURRENT_USER, kSettingsKey, key.Out()),
              platform::ERROR_SUCCESS);
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(platform::RegQueryValue(key.Get(), kStoredValue, &type, &bytes),
              platform::ERROR_SUCCESS);
    EXPECT_EQ(type, platform::REG_BINARY);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("caption=\"Caf\xE9 &#8364;\""), std::string::npos) << text;

    const platform::XmlDocumentC stored =
        ReadStoredLayout(platform::HKEY_CURRENT_USER, kSettingsKey, kStoredValue);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(IsSameLayout(layout, stored));
    EXPECT_EQ(stored.SelectSingleNode("/toolband:toolband/toolband:button").GetAttribute("caption"),
              "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_FALSE(ReadStoredLayout(platform::HKEY_CURRENT_USER, kSettingsKey, "Missing"));
}

}  // namespace

namespace {

// The unknown command makes no control, so One, Two and Three get ids 1, 2 and 3.
constexpr char kThreeButtons[] =
    "<button command=\"Test.Plain\" caption=\"One\"/>"
    "<button command=\"Test.Nobody\" caption=\"Unknown\"/>"
    "<button command=\"Test.Plain\" caption=\"Two\"/>"
    "<button command=\"Test.Plain\" caption=\"Three\"/>";

// A stored copy marks Two as disabled, and the next build shows only 1 and 3. Saving the full
// layout and calling ApplyStoredLayout shows Two again without a rebuild. When the shipped layout
// gains a separator, it no longer matches the stored copy. That copy is replaced, and all four
// controls show, the separator as 4.
TEST_F(ToolBarWindowTest, TheStoredCopyDecidesWhichControlsAreShown) {
    ASSERT_NE(Build(kThreeButtons), nullptr);
    EXPECT_EQ(Buttons(static_cast<ToolBarWindowC*>(context_->GetToolBar())), "1 2 3 ");

    // The user switches off the element after the unknown one: its own control is hidden.
    const std::string chosen = LayoutText(
        "<button command=\"Test.Plain\" caption=\"One\"/>"
        "<button command=\"Test.Nobody\" caption=\"Unknown\"/>"
        "<button command=\"Test.Plain\" caption=\"Two\" disabled=\"1\"/>"
        "<button command=\"Test.Plain\" caption=\"Three\"/>");
    ASSERT_TRUE(
        SaveStoredLayout(Parse(chosen), platform::HKEY_CURRENT_USER, kSettingsKey, kStoredValue));
    ToolBarWindowC* toolbar = Build(kThreeButtons);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(Buttons(toolbar), "1 3 ");

    // Shown again from the stored copy without rebuilding.
    ASSERT_TRUE(SaveStoredLayout(Parse(LayoutText(kThreeButtons)), platform::HKEY_CURRENT_USER,
                                 kSettingsKey, kStoredValue));
    EXPECT_TRUE(ApplyStoredLayout(toolbar, context_.get()));
    EXPECT_EQ(Buttons(toolbar), "1 2 3 ");

    // A shipped layout that changed replaces the stored copy: everything is shown again.
    ASSERT_TRUE(
        SaveStoredLayout(Parse(chosen), platform::HKEY_CURRENT_USER, kSettingsKey, kStoredValue));
    toolbar = Build(std::string(kThreeButtons) + "<separator/>");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(Buttons(toolbar), "1 2 3 4 ");
}

// Text that does not parse still gives a band window. The window holds a Static whose text names
// the layout's path.
TEST_F(ToolBarWindowTest, ALayoutThatCannotBeParsedShowsAMessage) {
    const platform::WindowHandle window = CreateBand("<toolband");
    ASSERT_NE(window, nullptr);
    const platform::WindowHandle label = platform::FindWindowEx(window, nullptr, "Static", nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(platform::GetWindowText(label), "Unable to parse XML document " + LayoutPath() + ".");
}

// A root outside the namespace fails the build, so no band window is made at all.
TEST_F(ToolBarWindowTest, ALayoutWithoutTheNamespacedRootFailsTheBuild) {
    EXPECT_EQ(CreateBand("<toolband><separator/></toolband>"), nullptr);
}

}  // namespace

namespace {

// Two toolbars hang their procedures on the same rebar. Destroying the first must not cut the
// counter off while the second still exists, and destroying the second must leave the counter in
// place. Each WM_COMMAND therefore reaches the counter.
TEST_F(ToolBarWindowTest, TwoToolbarsInOneRebarLeaveItsProcedureAsItWas) {
    const MessageCounterC counter(rebar_);
    const platform::WindowHandle secondReflection =
        GetToolBarWindows()->CreateReflectionWindow(rebar_);
    ToolBarI* first = GetToolBarWindows()->CreateToolBar(nullptr, reflection_, nullptr, nullptr);
    ToolBarI* second =
        GetToolBarWindows()->CreateToolBar(nullptr, secondReflection, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    platform::DestroyWindow(first->GetWnd());
    platform::SendMessage(rebar_, platform::WM_COMMAND, 7, 0);
    EXPECT_EQ(counter.Count(platform::WM_COMMAND), 1);
    platform::DestroyWindow(second->GetWnd());
    platform::SendMessage(rebar_, platform::WM_COMMAND, 7, 0);
    EXPECT_EQ(counter.Count(platform::WM_COMMAND), 2);
}

}  // namespace

namespace {

// In the dialog, the leading separator has no entry. The list shows One, the middle separator and
// Two, which are controls 2, 3 and 4.
constexpr char kCustomizedLayout[] =
    "<separator/>"
    "<button command=\"Test.Plain\" caption=\"One\"/>"
    "<separator/>"
    "<button command=\"Test.Plain\" caption=\"Two\"/>";

// Gives each entry's text followed by " [x]" when it is checked and " [ ]" otherwise, so a test
// compares the whole list in one step.
std::vector<std::string> ListEntries(platform::WindowHandle dialog) {
    platform::CheckListBoxC list(platform::GetDlgItem(dialog, DlgCustomizeC::kListId));
    std::vector<std::string> entries;
    for (int index = 0; index < list.GetCount(); ++index) {
        std::string text;
        list.GetText(index, &text);
        entries.push_back(text + (list.GetCheck(index) == 1 ? " [x]" : " [ ]"));
    }
    return entries;
}

// The scripted agent is installed for the whole test and removed in the destructor. Any dialog or
// message box the toolbar opens is answered from the steps the test queued.
class CustomizeTest : public ToolBarWindowTest {
protected:
    CustomizeTest() : agent_([this](const std::string& problem) { problems_.push_back(problem); }) {
        platform::SetUiAgent(&agent_);
    }
    ~CustomizeTest() override { platform::SetUiAgent(nullptr); }

    platform::ScriptedUiAgentC agent_;
    std::vector<std::string> problems_;
};

// The dialog's third entry, Two, is unchecked and OK is pressed. Button 4 disappears, and the
// stored copy marks Two as disabled. The next build keeps that choice, and the dialog opened again
// shows Two unchecked before it is cancelled.
TEST_F(CustomizeTest, UncheckingAnEntryHidesItsControlAndKeepsTheChoice) {
    ToolBarWindowC* toolbar = Build(kCustomizedLayout);
    ASSERT_NE(toolbar, nullptr);
    agent_.ExpectDialog(DlgCustomizeC::kTemplateId, [](platform::WindowHandle dialog) {
        EXPECT_EQ(ListEntries(dialog),
                  (std::vector<std::string>{" One [x]", " (separator) [x]", " Two [x]"}));
        platform::CheckListBoxC(platform::GetDlgItem(dialog, DlgCustomizeC::kListId))
            .SetCheck(2, 0);
        platform::ClickWindow(platform::GetDlgItem(dialog, platform::IDOK));
    });
    // DoExecute runs the customize command directly. The agent's queued dialog step acts on the
    // dialog while it is open.
    context_->GetCommand("ToolBand.ToolbarLayout")->DoExecute();
    EXPECT_TRUE(problems_.empty());
    EXPECT_EQ(agent_.Pending(), 0u);
    EXPECT_EQ(Buttons(toolbar), "1 2 3 ");

    const platform::XmlDocumentC stored =
        ReadStoredLayout(platform::HKEY_CURRENT_USER, kSettingsKey, kStoredValue);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.SelectSingleNode("/toolband:toolband/toolband:button[@caption='Two']")
                  .GetAttribute("disabled"),
              "1");

    // The next build keeps the choice; the dialog shows it.
    toolbar = Build(kCustomizedLayout);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(Buttons(toolbar), "1 2 3 ");
    agent_.ExpectDialog(DlgCustomizeC::kTemplateId, [](platform::WindowHandle dialog) {
        EXPECT_EQ(ListEntries(dialog).back(), " Two [ ]");
        platform::ClickWindow(platform::GetDlgItem(dialog, platform::IDCANCEL));
    });
    context_->GetCommand("ToolBand.ToolbarLayout")->DoExecute();
    EXPECT_EQ(agent_.Pending(), 0u);
}

// While the dialog is open, One is unchecked and the settings root is changed to a handle that is
// not a key, so saving on OK fails. A message box titled "Customize" reports the failure and is
// answered OK. The dialog is still visible afterwards, and Cancel closes it. Nothing is applied,
// and all four buttons remain.
TEST_F(CustomizeTest, AFailedSaveIsReportedAndTheDialogStaysOpen) {
    ToolBarWindowC* toolbar = Build(kCustomizedLayout);
    ASSERT_NE(toolbar, nullptr);
    bool stayedOpen = false;
    agent_.ExpectDialog(DlgCustomizeC::kTemplateId, [&](platform::WindowHandle dialog) {
        platform::CheckListBoxC(platform::GetDlgItem(dialog, DlgCustomizeC::kListId))
            .SetCheck(0, 0);
        context_->settingsRoot = reinterpret_cast<platform::HKEY>(0x5EED);
        platform::ClickWindow(platform::GetDlgItem(dialog, platform::IDOK));
        stayedOpen = platform::IsWindow(dialog) && platform::IsWindowVisible(dialog);
        platform::ClickWindow(platform::GetDlgItem(dialog, platform::IDCANCEL));
    });
    agent_.ExpectMessageBox("Customize", platform::IDOK);
    context_->GetCommand("ToolBand.ToolbarLayout")->DoExecute();
    // Restored right after the dialog closes, so the fixture's later saves and reads go to the
    // current user's key again.
    context_->settingsRoot = platform::HKEY_CURRENT_USER;
    EXPECT_TRUE(problems_.empty());
    EXPECT_EQ(agent_.Pending(), 0u);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Buttons(toolbar), "1 2 3 4 ") << "nothing applied";
}

}  // namespace

namespace {

// Draws one image of the list transparently into a new 16 by 16 bitmap and returns one pixel.
// Where the image is transparent, the pixel is whatever the fresh canvas held.
platform::ColorRef ImagePixel(platform::ImageListHandle list, int index, int x, int y) {
    const platform::BitmapHandle canvas = platform::CreateBitmap(16, 16);
    const platform::DcHandle dc = platform::CreateCompatibleDC(nullptr);
    const platform::BitmapHandle before = platform::SelectBitmap(dc, canvas);
    platform::ImageListDraw(list, index, dc, 0, 0, platform::ILD_TRANSPARENT);
    const platform::ColorRef pixel = platform::GetPixel(dc, x, y);
    platform::SelectBitmap(dc, before);
    platform::DeleteDC(dc);
    platform::DeleteBitmap(canvas);
    return pixel;
}

// The logo menu draws its image itself, so it takes no image in the list. The two buttons that use
// bitmap 210 get one image each, not a shared one. The disabled list is made from the normal one:
// a coloured pixel turns into a grey, and a transparent one stays as it was. Switching
// Test.Plain's bitmap between 210 and 211 adds only the image for 211, so each list ends with 3.
TEST_F(ToolBarWindowTest, ImagesGoIntoTheNormalAndTheGeneratedDisabledList) {
    ToolBarWindowC* toolbar = Build(
        "<menu image=\"210\"><button command=\"Test.Hello\" caption=\"Hi\"/></menu>"
        "<button command=\"Test.Hello\" caption=\"Left\" image=\"210\"/>"
        "<button command=\"Test.Plain\" caption=\"Again\" image=\"210\"/>");
    ASSERT_NE(toolbar, nullptr);
    const auto normal = reinterpret_cast<platform::ImageListHandle>(
        platform::SendMessage(toolbar->GetWnd(), platform::TB_GETIMAGELIST, 0, 0));
    const auto disabled = reinterpret_cast<platform::ImageListHandle>(
        platform::SendMessage(toolbar->GetWnd(), platform::TB_GETDISABLEDIMAGELIST, 0, 0));
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(platform::ImageListGetImageCount(normal), 2)
        << "the logo menu has no image in the list; buttons with its bitmap have, unshared";
    EXPECT_EQ(platform::ImageListGetImageCount(disabled), 2);
    platform::TbButtonC logo;
    platform::SendMessage(toolbar->GetWnd(), platform::TB_GETBUTTON, 0,
                          reinterpret_cast<intptr_t>(&logo));
    EXPECT_EQ(logo.bitmap, platform::I_IMAGENONE);

    // Image 210 is drawn in (40, 90, 200); its disabled form is the grey of its luminance.
    EXPECT_EQ(ImagePixel(normal, 0, 10, 7), platform::MakeRgb(40, 90, 200));
    EXPECT_EQ(ImagePixel(disabled, 0, 10, 7), platform::MakeRgb(129, 129, 129));
    EXPECT_EQ(ImagePixel(disabled, 0, 0, 0), platform::MakeRgb(0, 0, 0)) << "transparent stays";

    // A command whose bitmap changes back and forth finds its images again.
    auto* plain = static_cast<CommandC*>(context_->GetCommand("Test.Plain"));
    plain->SetBitmapId(210);
    plain->SetBitmapId(211);
    plain->SetBitmapId(210);
    plain->SetBitmapId(211);
    EXPECT_EQ(platform::ImageListGetImageCount(normal), 3);
    EXPECT_EQ(platform::ImageListGetImageCount(disabled), 3);
}

}  // namespace

namespace {

// A command the test owns: it is sensitive, so its controls are enabled, and it records every text
// it is asked to apply.
class RecordingCommandC : public CommandC {
public:
    RecordingCommandC() {
        SetId("Test.Recording");
        SetSensitive(true);
    }
    void Apply(platform::CStringC text) override { applied.push_back(text.Str()); }

    std::vector<std::string> applied;
};

// An edit field added next to a read-only field. Each keystroke updates the command's text, and
// Enter applies the text once without adding a new line. The read-only field follows Test.Hello's
// text. The caret belongs to the focused field, leaves when the mouse pointer rests over the
// read-only field, and goes away with the edit's window.
TEST_F(ToolBarWindowTest, AnEditFieldUpdatesAndAppliesItsCommandsText) {
    ToolBarWindowC* toolbar =
        Build("<read-only command=\"Test.Hello\" width=\"100\"/><separator/>");
    ASSERT_NE(toolbar, nullptr);
    RecordingCommandC command;
    EditControlC* edit = AddEditField(toolbar, &command);
    platform::PumpPendingMessages();
    ASSERT_NE(edit->GetWnd(), nullptr);
    EXPECT_EQ(platform::GetClassName(edit->GetWnd()), "Edit");

    platform::TypeText(edit->GetWnd(), "ab");
    platform::PumpPendingMessages();
    EXPECT_EQ(command.GetText().Str(), "ab") << "every change updates the command's text";
    EXPECT_TRUE(toolbar->HasFocus());
    platform::PressKey(edit->GetWnd(), platform::VK_RETURN);
    platform::PumpPendingMessages();
    EXPECT_EQ(command.applied, std::vector<std::string>{"ab"});
    EXPECT_EQ(platform::GetWindowText(edit->GetWnd()), "ab") << "Enter makes no new line";

    // The read-only field shows its command's text as it changes.
    ControlPointerSetC found;
    toolbar->FindByCommandId("Test.Hello", &found);
    ASSERT_EQ(found.GetSize(), 1);
    const platform::WindowHandle shown = found[0]->GetWnd();
    ASSERT_NE(shown, nullptr);
    context_->GetCommand("Test.Hello")->DoExecute();
    EXPECT_EQ(platform::GetWindowText(shown), "executed 1 in state 1");
    EXPECT_NE(platform::GetWindowStyle(shown) & platform::ES_READONLY, 0u);

    // A click gives it the focus and with it a caret; the mouse pointer over it takes the
    // caret away. Over the read-only field, the caret of the edit that has the focus stays.
    platform::SetFocus(shown);
    EXPECT_EQ(platform::GetCaretWindow(), shown);
    platform::SendMessage(shown, platform::WM_SETCURSOR, reinterpret_cast<uintptr_t>(shown), 0);
    EXPECT_EQ(platform::GetCaretWindow(), nullptr);
    platform::SetFocus(edit->GetWnd());
    EXPECT_EQ(platform::GetCaretWindow(), edit->GetWnd());
    EXPECT_TRUE(platform::IsCaretShown());
    platform::SendMessage(shown, platform::WM_SETCURSOR, reinterpret_cast<uintptr_t>(shown), 0);
    EXPECT_EQ(platform::GetCaretWindow(), edit->GetWnd());
    toolbar->RemoveControl(edit);
    EXPECT_EQ(platform::GetCaretWindow(), nullptr) << "the caret goes with its window";
}

}  // namespace

namespace {

// Another thread sets 200 texts while this thread handles no messages. It must finish within the
// wait limit, which shows it did not wait for the window. If it did not finish, messages are
// pumped until the field shows "200", so that the join cannot hang. Afterwards an older text set
// from a thread must not overwrite a newer one set on the window's own thread.
TEST_F(ToolBarWindowTest, AFieldShowsTheNewestTextThatAnotherThreadGaveItsCommand) {
    ToolBarWindowC* toolbar = Build("<separator/>");
    ASSERT_NE(toolbar, nullptr);
    RecordingCommandC command;
    EditControlC* edit = AddEditField(toolbar, &command);
    platform::PumpPendingMessages();
    ASSERT_NE(edit->GetWnd(), nullptr);

    // The other thread changes the text while this one, the window's, takes no message: it does
    // not wait for the window.
    std::promise<void> counted;
    std::thread counter([&] {
        for (int count = 1; count <= 200; ++count) {
            command.SetText(std::to_string(count));
        }
        counted.set_value();
    });
    const bool ended =
        counted.get_future().wait_for(std::chrono::milliseconds(test_support::kWaitLimitMs)) ==
        std::future_status::ready;
    EXPECT_TRUE(ended) << "the counting thread waited for the window's thread";
    // Runs only when the thread did not end in time. It pumps messages so that a thread waiting on
    // the window can still finish before the join.
    while (!ended && counter.joinable() && platform::GetWindowText(edit->GetWnd()) != "200") {
        platform::PumpPendingMessages();
    }
    counter.join();
    platform::PumpPendingMessages();
    EXPECT_EQ(platform::GetWindowText(edit->GetWnd()), "200");
    EXPECT_EQ(command.GetText().Str(), "200");

    // A text set on the window's own thread is not undone by an older one still on its way.
    std::thread([&] { command.SetText("older"); }).join();
    command.SetText("newer");
    EXPECT_EQ(platform::GetWindowText(edit->GetWnd()), "newer");
    platform::PumpPendingMessages();
    EXPECT_EQ(platform::GetWindowText(edit->GetWnd()), "newer");
    toolbar->RemoveControl(edit);
}
// Two fields differ only in their intervals: one hour, and the platform's minimum timer interval.
// The first text from another thread shows at once in both. Further texts wait for the interval:
// the slow field keeps "1", while the fast field's timer shows the newest text, "3". A text set on
// the window's own thread shows at once, and the older held text never replaces it.
TEST_F(ToolBarWindowTest, AFieldShowsTheTextsOfAnotherThreadAtMostOncePerInterval) {
    ToolBarWindowC* toolbar = Build("<separator/>");
    ASSERT_NE(toolbar, nullptr);
    // Sets the text from a new thread and joins it, so the change happens off the window's thread
    // but is finished before the test goes on.
    const auto setElsewhere = [](RecordingCommandC& command, const char* text) {
        std::thread([&] { command.SetText(text); }).join();
    };
    // An interval that never ends within the test: the texts after the first one wait for it.
    RecordingCommandC held;
    EditControlC* slow = AddEditField(toolbar, &held, 3'600'000);
    // The shortest interval: its timer shows the newest text soon.
    RecordingCommandC ticking;
    EditControlC* fast = AddEditField(toolbar, &ticking, platform::kMinimumTimerIntervalMs);
    platform::PumpPendingMessages();
    ASSERT_NE(slow->GetWnd(), nullptr);
    ASSERT_NE(fast->GetWnd(), nullptr);

    for (RecordingCommandC* command : {&held, &ticking}) {
        setElsewhere(*command, "1");
    }
    platform::PumpPendingMessages();
    EXPECT_EQ(platform::GetWindowText(slow->GetWnd()), "1") << "the first text shows at once";
    EXPECT_EQ(platform::GetWindowText(fast->GetWnd()), "1");

    for (RecordingCommandC* command : {&held, &ticking}) {
        setElsewhere(*command, "2");
        setElsewhere(*command, "3");
    }
    platform::PumpPendingMessages();
    EXPECT_EQ(platform::GetWindowText(slow->GetWnd()), "1") << "no message woke the window";
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(test_support::kWaitLimitMs);
    // Waits for messages in steps of up to a second, pumping each time, until the fast field shows
    // "3" or the wait limit passes.
    while (platform::GetWindowText(fast->GetWnd()) != "3" &&
           std::chrono::steady_clock::now() < deadline) {
        platform::MsgWaitForObjects({}, 1000);
        platform::PumpPendingMessages();
    }
    EXPECT_EQ(platform::GetWindowText(fast->GetWnd()), "3") << "the timer shows the newest text";

    // The window's own thread shows its text at once, and the older one held is not shown.
    held.SetText("own");
    EXPECT_EQ(platform::GetWindowText(slow->GetWnd()), "own");
    platform::PumpPendingMessages();
    EXPECT_EQ(platform::GetWindowText(slow->GetWnd()), "own");
    toolbar->RemoveControl(fast);
    toolbar->RemoveControl(slow);
}
// The environment variable makes the test plug-in add its own button when the band is created. The
// button is flagged as added at run time, gets id 2 after the separator's 1, and a click near its
// top-left corner runs Test.Hello once.
TEST_F(ToolBarWindowTest, APlugInAddsItsOwnButtonWhoseClickReachesExecute) {
    test_support::ScopedEnvC add("FM_TEST_PLUGIN_ADD_BUTTON", "1");
    ToolBarWindowC* toolbar = Build("<separator/>");
    ASSERT_NE(toolbar, nullptr);
    ControlPointerSetC found;
    toolbar->FindByText("Plug-in hello", &found);
    ASSERT_EQ(found.GetSize(), 1);
    auto* button = static_cast<ControlC*>(found[0]->GetControlImpl());
    EXPECT_NE(button->GetFlags() & kControlAddedAtRunTime, 0u);
    EXPECT_EQ(Buttons(toolbar), "1 2 ");
    const std::optional<platform::RectC> rect = ButtonRect(toolbar, 2);
    ASSERT_TRUE(rect);
    platform::ClickWindow(toolbar->GetWnd(), rect->left + 2, rect->top + 2);
    platform::PumpPendingMessages();
    EXPECT_EQ(context_->GetCommand("Test.Hello")->GetText().Str(), "executed 1 in state 1");
}

}  // namespace

namespace {

// Holds three items. Applying "Cats" in the constructor makes item 1 the selection, and `applied`
// is cleared so that tests see only their own applications. The drop-down and cancel calls are
// counted.
class ListCommandC : public RecordingCommandC {
public:
    ListCommandC() {
        for (const char* item : {"Birds", "Cats", "Dogs"}) {
            AddCmdItem(this, item, -1);
        }
        DoApply("Cats");
        applied.clear();
    }
    void DropDown() override { ++dropDowns; }
    void CancelDropDown() override { ++cancels; }

    int dropDowns = 0;
    int cancels = 0;
};

// The index of the combo box's current selection; CB_GETCURSEL gives -1 when nothing is selected.
intptr_t Selection(platform::WindowHandle combo) {
    return platform::SendMessage(combo, platform::CB_GETCURSEL, 0, 0);
}

// The fixed list shows the command's three items with Cats selected. Opening the list counts one
// drop-down. Escape after changing the selection to 2 counts a cancel, brings back 1 and applies
// nothing. Enter after selecting 2 applies "Dogs" without a cancel, and the list then shows the
// command's selection, 2.
TEST_F(ToolBarWindowTest, AFixedListFollowsItsCommandAndAppliesTheChosenItem) {
    ListCommandC command;
    const auto [toolbar, control, combo] = BuildWithComboBox(&command, true);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(platform::SendMessage(combo, platform::CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(Selection(combo), 1);

    // Escape puts back the selection it had when it opened and cancels.
    ASSERT_TRUE(OpenList(combo));
    EXPECT_EQ(command.dropDowns, 1);
    platform::SendMessage(combo, platform::CB_SETCURSEL, 2, 0);
    platform::PressKey(combo, platform::VK_ESCAPE);
    platform::PumpPendingMessages();
    EXPECT_EQ(command.cancels, 1);
    EXPECT_EQ(Selection(combo), 1);
    EXPECT_TRUE(command.applied.empty());

    // Enter in the open list applies the item selected there.
    ASSERT_TRUE(OpenList(combo));
    platform::SendMessage(combo, platform::CB_SETCURSEL, 2, 0);
    platform::PressKey(combo, platform::VK_RETURN);
    platform::PumpPendingMessages();
    EXPECT_EQ(command.applied, std::vector<std::string>{"Dogs"});
    EXPECT_EQ(command.cancels, 1) << "a choice is no cancel";
    EXPECT_EQ(Selection(combo), 2) << "the command's selection is shown";
    toolbar->RemoveControl(control);
}

// The selection field's items are 16 high and the list's items are 13. The open list is as wide as
// the widest item plus a scroll bar and two edges, and never narrower than the box. Its height is
// the number of items times the font height plus 4, capped at 256. The 3-item case stays below the
// cap and the 40-item case goes above it, as the last check confirms.
TEST_F(ToolBarWindowTest, TheOpenListIsAsWideAsItsWidestItemAndAsHighAsItsItems) {
    const std::string wide = "A name far wider than the box itself, and then some more";
    const struct {
        int items;
        bool capped;
    } cases[] = {{3, false}, {40, true}};
    for (const auto& c : cases) {
        ListCommandC command;
        // Starts at 3 because the command already holds three items. The last added item is the
        // long text, so in the 40-item case it is the widest.
        for (int item = 3; item < c.items; ++item) {
            AddCmdItem(&command, item + 1 == c.items ? wide.c_str() : "More", -1);
        }
        const auto [toolbar, control, combo] = BuildWithComboBox(&command, true);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(
            platform::SendMessage(combo, platform::CB_GETITEMHEIGHT, static_cast<uintptr_t>(-1), 0),
            16);
        ASSERT_TRUE(OpenList(combo));
        EXPECT_EQ(platform::SendMessage(combo, platform::CB_GETITEMHEIGHT, 0, 0), 13);

        platform::LogFontC font;
        ASSERT_TRUE(
            platform::GetFontInfo(reinterpret_cast<platform::FontHandle>(
                                      platform::SendMessage(combo, platform::WM_GETFONT, 0, 0)),
                                  &font));
        const int widest = platform::TextWidth(font, c.capped ? wide : "Birds");
        const int frame = platform::GetSystemMetrics(platform::SM_CXVSCROLL) +
                          2 * platform::GetSystemMetrics(platform::SM_CXEDGE);
        EXPECT_EQ(platform::SendMessage(combo, platform::CB_GETDROPPEDWIDTH, 0, 0),
                  std::max(widest + frame, platform::GetWindowRect(combo).Width()));
        platform::RectC list;
        platform::SendMessage(combo, platform::CB_GETDROPPEDCONTROLRECT, 0,
                              reinterpret_cast<intptr_t>(&list));
        const int lines = c.items * platform::MeasureFont(font).height + 4;
        EXPECT_EQ(list.Height(), c.capped ? 256 : lines) << c.items;
        EXPECT_EQ(lines > 256, c.capped) << "each case is on its side of the cap";
        platform::PressKey(combo, platform::VK_ESCAPE);
        platform::PumpPendingMessages();
        toolbar->RemoveControl(control);
    }
}

// The box and its open list are printed into one bitmap, the field on top and the list below it.
// The focused field shows its selection highlighted. In the list, rows are read at their middles,
// index * 13 + 6 below the field, and only row 1, Cats, is highlighted.
TEST_F(ToolBarWindowTest, TheComboBoxDrawsItsItemsTheSelectedOneHighlighted) {
    ListCommandC command;
    const auto [toolbar, control, combo] = BuildWithComboBox(&command, true);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(OpenList(combo));

    // The field and the open list drawn into a context as the screen would show them.
    const platform::RectC window = platform::GetWindowRect(combo);
    platform::RectC list;
    platform::SendMessage(combo, platform::CB_GETDROPPEDCONTROLRECT, 0,
                          reinterpret_cast<intptr_t>(&list));
    const platform::BitmapHandle bitmap = platform::CreateBitmap(
        std::max(window.Width(), list.Width()), window.Height() + list.Height());
    const platform::DcHandle dc = platform::CreateCompatibleDC(nullptr);
    platform::SelectBitmap(dc, bitmap);
    platform::SendMessage(combo, platform::WM_PRINTCLIENT, reinterpret_cast<uintptr_t>(dc), 0);
    const platform::ColorRef highlight = platform::GetSysColor(platform::COLOR_HIGHLIGHT);
    const platform::ColorRef background = platform::GetSysColor(platform::COLOR_WINDOW);
    // The focused field shows the selection highlighted; in the list, the selected item is.
    EXPECT_EQ(platform::GetPixel(dc, 5, 5), highlight);
    const int item =
        static_cast<int>(platform::SendMessage(combo, platform::CB_GETITEMHEIGHT, 0, 0));
    ASSERT_EQ(item, 13);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(platform::GetPixel(dc, 5, window.Height() + index * item + item / 2),
                  index == 1 ? highlight : background)
            << index;
    }
    platform::DeleteDC(dc);
    platform::DeleteBitmap(bitmap);
    platform::PressKey(combo, platform::VK_ESCAPE);
    platform::PumpPendingMessages();
    toolbar->RemoveControl(control);
}

// The combo box is given a new width and laid out again, so its window changes size. The text, the
// selection from 5 to 8 and the command's text all stay the same.
TEST_F(ToolBarWindowTest, AnEditFieldThatMovesKeepsItsTextAndSelection) {
    RecordingCommandC command;
    command.SetText("Cats and dogs");
    const auto [toolbar, control, combo] = BuildWithComboBox(&command, false);
    ASSERT_NE(combo, nullptr);
    platform::PumpPendingMessages();
    EXPECT_EQ(platform::GetWindowText(combo), "Cats and dogs");
    // CB_SETEDITSEL packs the start in the low 16 bits and the end in the high 16 bits of lParam:
    // here 5 and 8.
    platform::SendMessage(combo, platform::CB_SETEDITSEL, 0, 5 | (8 << 16));
    const platform::RectC before = platform::GetWindowRect(combo);
    control->SetWidth(140);
    platform::SendMessage(toolbar->GetWnd(), platform::WM_SETTINGCHANGE, 0, 0);
    EXPECT_NE(platform::GetWindowRect(combo).Width(), before.Width()) << "it moved";
    uint32_t start = 0;
    uint32_t end = 0;
    platform::SendMessage(combo, platform::CB_GETEDITSEL, reinterpret_cast<uintptr_t>(&start),
                          reinterpret_cast<intptr_t>(&end));
    EXPECT_EQ(platform::GetWindowText(combo), "Cats and dogs");
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 8u);
    EXPECT_EQ(command.GetText().Str(), "Cats and dogs");
    toolbar->RemoveControl(control);
}

// The editable combo box's own edit field follows the command's sensitivity, updates the command's
// text on each keystroke, and keeps the focus and the caret. Enter applies the text without
// passing the key on. Down opens the list with the command's items, and Up fills the field with an
// item. Enter in the open list applies either the item or the typed text; Escape cancels and
// brings back the text the field had when the list opened.
TEST_F(ToolBarWindowTest, TheComboBoxTakesOverItsEditField) {
    ListCommandC command;
    const auto [toolbar, control, combo] = BuildWithComboBox(&command, false);
    ASSERT_NE(combo, nullptr);
    platform::PumpPendingMessages();
    const platform::WindowHandle edit = platform::GetDlgItem(combo, platform::kComboEditId);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(platform::GetWindowText(edit), "Cats");
    // The edit field follows the command's sensitivity with the combo box.
    command.SetSensitive(false);
    EXPECT_FALSE(platform::IsWindowEnabled(edit));
    command.SetSensitive(true);
    EXPECT_TRUE(platform::IsWindowEnabled(edit));

    // Typing into the edit field updates the command's text on every change; the focus and the
    // caret are the edit field's, and the control has the focus.
    platform::SendMessage(edit, platform::EM_SETSEL, 0, -1);
    platform::TypeText(edit, "Ow");
    platform::PumpPendingMessages();
    EXPECT_EQ(command.GetText().Str(), "Ow");
    EXPECT_EQ(platform::GetCaretWindow(), edit);
    EXPECT_TRUE(control->HasFocus());
    EXPECT_TRUE(toolbar->HasFocus());
    // Enter applies the typed text and is not passed on: no new line, the focus stays, and the
    // selection is put back.
    platform::SendMessage(edit, platform::EM_SETSEL, 1, 2);
    platform::PressKey(edit, platform::VK_RETURN);
    // A typed carriage return after the Enter key must not reach the field either: its text is
    // still "Ow" and its selection 1 to 2 afterwards.
    platform::TypeText(edit, "\r");
    platform::PumpPendingMessages();
    EXPECT_EQ(command.applied, std::vector<std::string>{"Ow"});
    EXPECT_EQ(platform::GetWindowText(edit), "Ow");
    EXPECT_EQ(platform::SendMessage(edit, platform::EM_GETSEL, 0, 0), 1 | (2 << 16));
    EXPECT_EQ(platform::GetFocus(), edit);

    // Down in the edit field opens the list with the command's items; an item marked there
    // fills the field, and Enter takes that item.
    platform::PressKey(edit, platform::VK_DOWN);
    platform::PumpPendingMessages();
    EXPECT_EQ(command.dropDowns, 1);
    ASSERT_NE(platform::SendMessage(combo, platform::CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(platform::SendMessage(combo, platform::CB_GETCOUNT, 0, 0), 3);
    platform::PressKey(edit, platform::VK_UP);
    platform::PumpPendingMessages();
    EXPECT_EQ(platform::GetWindowText(edit), "Birds");
    platform::PressKey(edit, platform::VK_RETURN);
    platform::PumpPendingMessages();
    EXPECT_EQ(platform::SendMessage(combo, platform::CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(command.applied, (std::vector<std::string>{"Ow", "Birds"}));
    EXPECT_EQ(command.cancels, 0) << "Enter is no cancel";

    // With text typed in the open list, Enter takes the text; Escape puts back the text the
    // field had when the list opened and cancels.
    platform::PressKey(edit, platform::VK_DOWN);
    platform::PressKey(edit, platform::VK_END);
    platform::TypeText(edit, "s!");
    platform::PressKey(edit, platform::VK_RETURN);
    platform::PumpPendingMessages();
    EXPECT_EQ(command.applied.back(), "Birdss!");
    platform::PressKey(edit, platform::VK_DOWN);
    platform::TypeText(edit, "x");
    platform::PressKey(edit, platform::VK_ESCAPE);
    platform::PumpPendingMessages();
    EXPECT_EQ(platform::GetWindowText(edit), "Birdss!");
    EXPECT_EQ(command.cancels, 1);
    EXPECT_EQ(command.applied.size(), 3u);

    // The first colour request takes the field's place: no margins, one pixel lower, kept
    // there when the combo box moves.
    platform::SendMessage(edit, platform::EM_SETMARGINS,
                          platform::EC_LEFTMARGIN | platform::EC_RIGHTMARGIN, 4 | (4 << 16));
    const platform::RectC first = platform::GetWindowRect(edit);
    platform::SendMessage(edit, platform::WM_PAINT, 0, 0);
    EXPECT_EQ(platform::SendMessage(edit, platform::EM_GETMARGINS, 0, 0), 0);
    const platform::RectC placed{first.left, first.top + 1, first.right, first.bottom + 1};
    EXPECT_EQ(platform::GetWindowRect(edit), placed);
    control->SetWidth(140);
    platform::SendMessage(toolbar->GetWnd(), platform::WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(platform::GetWindowRect(edit), placed);
    EXPECT_EQ(platform::GetWindowText(edit), "Birdss!");

    // Moving puts the caret of a long text back into view.
    const std::string longText = "Birds of the northern coasts and their eggs and nests";
    platform::SetWindowText(combo, longText);
    const auto length = static_cast<intptr_t>(longText.size());
    platform::SendMessage(combo, platform::CB_SETEDITSEL, 0, length | (length << 16));
    EXPECT_EQ(platform::PrintWindowTree(edit).find(" scrolled "), std::string::npos);
    control->SetWidth(120);
    platform::SendMessage(toolbar->GetWnd(), platform::WM_SETTINGCHANGE, 0, 0);
    EXPECT_NE(platform::PrintWindowTree(edit).find(" scrolled "), std::string::npos);
    EXPECT_EQ(platform::SendMessage(combo, platform::CB_GETEDITSEL, 0, 0), length | (length << 16));
    toolbar->RemoveControl(control);
}

}  // namespace

namespace {

TEST(ShippedLayoutTest, TheHostLibraryCarriesTheLayoutAndItsImages) {
    const platform::ModuleHandle host = platform::LoadLibrary(FM_HOSTREL);
    ASSERT_NE(host, nullptr);
    LayoutLoadFailure failure = LayoutLoadFailure::kNone;
    const platform::XmlDocumentC layout =
        LoadLayoutDocument(std::string("res://") + FM_HOSTREL + "/ToolBandLayout.xml", &failure);
    ASSERT_TRUE(layout);
    const platform::XmlNodeC root = layout.SelectSingleNode(kLayoutRootPath);
    ASSERT_TRUE(root);
    EXPECT_EQ(root.GetAttribute("name"), "Download");
    const std::vector<platform::XmlNodeC> children = root.SelectNodes("child::*");
    ASSERT_EQ(children.size(), 23u);
    EXPECT_EQ(children[0].GetName(), "menu");
    EXPECT_EQ(children[0].SelectNodes("child::*").size(), 7u);
    EXPECT_EQ(children[14].GetName(), "combo-box");
    EXPECT_EQ(children[22].GetName(), "read-only");
    for (uint32_t id = 210; id <= 231; ++id) {
        const platform::BitmapHandle bitmap = platform::LoadBitmap(host, id);
        ASSERT_NE(bitmap, nullptr) << id;
        const platform::SizeC size = platform::GetBitmapSize(bitmap);
        EXPECT_EQ(size.cx, id == 231 ? 50 : 16) << id;
        EXPECT_EQ(size.cy, id == 224 ? 17 : 16) << id;
        platform::DeleteBitmap(bitmap);
    }
    // The module is freed only after the last bitmap from it has been deleted.
    platform::FreeLibrary(host);
}

TEST(ShippedLayoutTest, TheLayoutLoadsFromAFolderWhoseNameItsAddressEscapes) {
    test_support::ScratchDirC scratch;
    for (const char* name : test_support::kOddFolderNames) {
        const std::string library = scratch.File(std::string(name) + "/hostrel.so");
        // The folder must exist before the copy; copy_file does not create missing directories.
        std::filesystem::create_directories(scratch.File(name));
        std::filesystem::copy_file(FM_HOSTREL, library);
        const platform::ModuleHandle host = platform::LoadLibrary(library.c_str());
        ASSERT_NE(host, nullptr) << name;
        LayoutLoadFailure failure = LayoutLoadFailure::kNone;
        const platform::XmlDocumentC layout =
            LoadLayoutDocument(platform::MakeResAddress(library, "ToolBandLayout.xml"), &failure);
        ASSERT_TRUE(layout) << name;
        EXPECT_EQ(layout.SelectSingleNode(kLayoutRootPath).GetAttribute("name"), "Download");
        platform::FreeLibrary(host);
    }
}

}  // namespace

}  // namespace host
