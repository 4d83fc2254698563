/*
 * Tests popup menus: building them by position and by command id, reading and changing item state,
 * refusing loops, bad ids and destroyed handles, loading resources, and tracking. MenuAgentC
 * installs itself as the UI agent for its lifetime, so TrackPopupMenu asks it which item to
 * choose. It picks an item by its text, searching sub-menus too. OwnerC is a window whose class
 * procedure logs WM_COMMAND and WM_INITMENUPOPUP in a static vector, and Pump dispatches queued
 * messages so posted commands reach it.
 */
#include "platform/ui/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/menu_resource.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Chooses the item whose text is given, as a person would click it; records what it saw.
class MenuAgentC final : public UiAgentI {
public:
    // Tests scope each agent in a block so that a tracking call meets only one agent, and the
    // destructor removes it.
    explicit MenuAgentC(std::string choice) : choice_(std::move(choice)) { SetUiAgent(this); }
    ~MenuAgentC() override { SetUiAgent(nullptr); }

    // Any dialog or message box during these tests fails the test.
    void OnModalDialog(WindowHandle) override { ADD_FAILURE() << "unexpected dialog"; }
    int OnMessageBox(WindowHandle, const std::string& text, const std::string&, uint32_t) override {
        ADD_FAILURE() << "unexpected message box " << text;
        return 0;
    }
    // Records the printed menu and its owner before answering with the chosen id.
    uint32_t OnPopupMenu(MenuHandle menu, WindowHandle owner) override {
        seen = PrintMenu(menu);
        seenOwner = owner;
        return Find(menu);
    }

    std::string seen;
    WindowHandle seenOwner = nullptr;

private:
    // Depth first: a match inside a sub-menu wins, and an item holding a sub-menu is never
    // compared by its own text. If nothing matches, the result is 0, or 4242 for "#bogus", an id
    // that no item has.
    uint32_t Find(MenuHandle menu) {
        for (int32_t i = 0; i < GetMenuItemCount(menu); ++i) {
            if (MenuHandle sub = GetSubMenu(menu, i)) {
                if (uint32_t id = Find(sub)) {
                    return id;
                }
                continue;
            }
            std::string text;
            GetMenuString(menu, static_cast<uint32_t>(i), MF_BYPOSITION, &text);
            if (text == choice_) {
                return GetMenuItemID(menu, i);
            }
        }
        return choice_ == "#bogus" ? 4242 : 0;
    }

    std::string choice_;
};

// A window that records the commands and menu notifications it gets.
struct OwnerC {
    // One log shared by every OwnerC; each constructor clears it.
    static inline std::vector<std::pair<uint32_t, uintptr_t>> log;

    static intptr_t Proc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        if (message == WM_COMMAND || message == WM_INITMENUPOPUP) {
            log.emplace_back(message, wParam);
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

    WindowHandle window = nullptr;
    OwnerC() {
        // The static local registers the class only on the first construction.
        static const bool registered = RegisterWindowClass("MenuTestOwner", Proc);
        (void)registered;
        log.clear();
        window = CreateWindow({"MenuTestOwner", "", 0, {0, 0, 100, 100}});
    }
    ~OwnerC() { DestroyWindow(window); }
    void Pump() {
        // Keeps dispatching until the call reports that nothing was dispatched.
        while (DispatchNextMessage() == PumpResult::kDispatched) {
        }
    }
};

TEST(Menu, BuildsReadsAndChangesItemsByPositionAndCommand) {
    MenuHandle menu = CreatePopupMenu();
    MenuHandle sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 10, "Ten"));
    ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, "ignored"));
    ASSERT_TRUE(AppendMenu(sub, MF_STRING | MF_CHECKED, 30, "Thirty"));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "Sub"));
    // By command, "Five" goes before the item with id 10; by position, "Seven" goes to index 1,
    // giving Five, Seven, Ten, separator, Sub.
    ASSERT_TRUE(InsertMenu(menu, 10, MF_BYCOMMAND | MF_GRAYED, 5, "Five"));
    ASSERT_TRUE(InsertMenu(menu, 1, MF_BYPOSITION, 7, "Seven"));
    EXPECT_EQ(PrintMenu(menu),
              "\"Five\" id=5 grayed\n"
              "\"Seven\" id=7\n"
              "\"Ten\" id=10\n"
              "-\n"
              "\"Sub\"\n"
              "  \"Thirty\" id=30 checked\n");
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    // The separator's id is 0, the popup item has none, and position 5 is past the end.
    EXPECT_EQ(GetMenuItemID(menu, 3), 0u);
    EXPECT_EQ(GetMenuItemID(menu, 4), kNoMenuItem);
    EXPECT_EQ(GetMenuItemID(menu, 5), kNoMenuItem);
    EXPECT_EQ(GetSubMenu(menu, 4), sub);
    // A popup item reports MF_POPUP with its sub-menu's item count, one, from bit 8 up.
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION), MF_POPUP | (1u << 8));
    // A search by command also reaches into sub-menus, where 30 lives.
    EXPECT_EQ(GetMenuState(menu, 30, MF_BYCOMMAND), MF_CHECKED);
    // CheckMenuItem and EnableMenuItem return the state before the change.
    EXPECT_EQ(CheckMenuItem(menu, 30, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    // This checks "Five", which the final print shows.
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(EnableMenuItem(menu, 5, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // An id that matches no item gives kNoMenuItem.
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND | MF_GRAYED), kNoMenuItem);
    // ModifyMenu replaces both the id and the text, so 7 no longer matches.
    EXPECT_TRUE(ModifyMenu(menu, 7, MF_BYCOMMAND | MF_STRING, 8, "Eight"));
    std::string text;
    EXPECT_TRUE(GetMenuString(menu, 8, MF_BYCOMMAND, &text));
    EXPECT_EQ(text, "Eight");
    EXPECT_FALSE(GetMenuString(menu, 7, MF_BYCOMMAND, &text));
    // Removes "Ten", which makes the popup item position 3.
    EXPECT_TRUE(DeleteMenu(menu, 2, MF_BYPOSITION));
    EXPECT_TRUE(RemoveMenu(menu, 3, MF_BYPOSITION));  // the sub-menu stays the caller's
    EXPECT_TRUE(IsMenu(sub));
    EXPECT_EQ(PrintMenu(menu), "\"Five\" id=5 checked\n\"Eight\" id=8\n-\n");
    EXPECT_TRUE(DestroyMenu(menu));
    // The removed sub-menu still needs its own DestroyMenu.
    EXPECT_TRUE(DestroyMenu(sub));
}

TEST(Menu, RefusesBadItemsAndStaleHandles) {
    MenuHandle menu = CreatePopupMenu();
    MenuHandle sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "Sub"));
    // A menu cannot hold itself, directly or through a sub-menu.
    EXPECT_FALSE(AppendMenu(menu, MF_POPUP, reinterpret_cast<uintptr_t>(menu), "Loop"));
    // Adding the parent into its own sub-menu would close a loop through the sub-menu.
    EXPECT_FALSE(AppendMenu(sub, MF_POPUP, reinterpret_cast<uintptr_t>(menu), "Loop"));
    // 12345 is not a menu handle.
    EXPECT_FALSE(AppendMenu(menu, MF_POPUP, 12345, "No menu"));
    // No item has id 77 to insert before.
    EXPECT_FALSE(InsertMenu(menu, 77, MF_BYCOMMAND, 1, "Before nothing"));
    EXPECT_EQ(GetSubMenu(menu, -1), nullptr);
    ASSERT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(sub));  // destroyed with its menu
    // A second DestroyMenu on the same handle fails.
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, "x"));
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_BYPOSITION), kNoMenuItem);
    EXPECT_EQ(PrintMenu(menu), "");
    // The destroyed handle does not come to name the new menu.
    EXPECT_NE(CreatePopupMenu(), menu);
}

TEST(Menu, LoadsAMenuResource) {
    MenuHandle bar = LoadMenu(nullptr, 300);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(PrintMenu(bar),
              "\"Address\"\n"
              "  \"Add to &required patterns\" id=32771\n"
              "  \"Add to &skipped patterns\" id=32772 grayed\n"
              "  -\n"
              "  \"More\"\n"
              "    \"&Copy\" id=32773 checked\n");
    DestroyMenu(bar);
    // Resources 301 and 302 yield no menu.
    EXPECT_EQ(LoadMenu(nullptr, 301), nullptr);
    EXPECT_EQ(LoadMenu(nullptr, 302), nullptr);
    // Refused in turn are empty text, an unclosed item, a wrong root, id 0, id 70000, an id with
    // trailing letters, an unknown checked value, a popup with no items, and an unknown element.
    const char* bad[] = {
        "",
        "<menu><item id='1' text='a'>",
        "<menus/>",
        "<menu><item id='0' text='a'/></menu>",
        "<menu><item id='70000' text='a'/></menu>",
        "<menu><item id='12x' text='a'/></menu>",
        "<menu><item id='1' text='a' checked='maybe'/></menu>",
        "<menu><popup text='empty'/></menu>",
        "<menu><button id='1'/></menu>",
    };
    for (const char* xml : bad) {
        EXPECT_EQ(ParseMenuResource(xml), nullptr) << xml;
    }
}

TEST(Menu, TrackingReturnsTheAgentsChoice) {
    OwnerC owner;
    MenuHandle bar = LoadMenu(nullptr, 300);
    MenuHandle popup = GetSubMenu(bar, 0);
    {
        MenuAgentC agent("&Copy");
        // TPM_RETURNCMD makes the chosen item's id the result.
        EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 10, 20, owner.window),
                  32773u);
        EXPECT_EQ(agent.seenOwner, owner.window);
        EXPECT_EQ(agent.seen.substr(0, 35), "\"Add to &required patterns\" id=3277");
    }
    owner.Pump();
    // TPM_NONOTIFY left the owner without any WM_INITMENUPOPUP or command, even after pumping.
    EXPECT_TRUE(OwnerC::log.empty());
    struct CaseC {
        const char* choice;
        uint32_t result;
    } cases[] = {
        {"Add to &required patterns", 32771},
        {"Add to &skipped patterns", 0},  // greyed
        {"#bogus", 0},                    // no such item
        {"nothing", 0},                   // closed without a choice
    };
    for (const CaseC& c : cases) {
        MenuAgentC agent(c.choice);
        EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, owner.window), c.result)
            << c.choice;
    }
    // The default agent closes the menu without a choice.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, owner.window), 0u);
    // Without an owner the result is also 0.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, nullptr), 0u);
    DestroyMenu(bar);
}

TEST(Menu, TrackingWithoutReturnPostsTheCommand) {
    OwnerC owner;
    MenuHandle popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 41, "Forty-one");
    {
        MenuAgentC agent("Forty-one");
        // Without TPM_RETURNCMD the result is 1 and the choice is posted to the owner.
        EXPECT_EQ(TrackPopupMenu(popup, TPM_LEFTALIGN, 0, 0, owner.window), 1u);
    }
    // WM_INITMENUPOPUP came at once; the command comes through the queue.
    ASSERT_EQ(OwnerC::log.size(), 1u);
    EXPECT_EQ(OwnerC::log[0].first, WM_INITMENUPOPUP);
    // WM_INITMENUPOPUP carries the popup's handle in wParam.
    EXPECT_EQ(OwnerC::log[0].second, reinterpret_cast<uintptr_t>(popup));
    owner.Pump();
    ASSERT_EQ(OwnerC::log.size(), 2u);
    EXPECT_EQ(OwnerC::log[1].first, WM_COMMAND);
    // The command carries item id 41 with code 0.
    EXPECT_EQ(OwnerC::log[1].second, MakeCommandWParam(41, 0));
    DestroyMenu(popup);
}

}  // namespace
}  // namespace platform
