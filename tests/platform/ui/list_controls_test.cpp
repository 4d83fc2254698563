// What every list control does alike.
#include <gtest/gtest.h>

#include "platform/base/messages.h"
#include "platform/ui/control_support.h"
#include "tests/platform/ui/lists_test_parent.h"

namespace platform {
namespace {

TEST(ListControls, KeepTheirFontAndAskADialogForArrowsAndCharacters) {
    ListsTestParentC parent;
    for (const char* className : {"ListBox", "CheckListBox", "ComboBox", "SysTreeView32",
                                  "SysTabControl32", "MFCGridCtrl"}) {
        SCOPED_TRACE(className);
        const WindowHandle window = parent.AddChild(className, 0, 1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(SendMessage(window, WM_GETFONT, 0, 0), 0);
        SendMessage(window, WM_SETFONT, 0x1234, 1);
        EXPECT_EQ(SendMessage(window, WM_GETFONT, 0, 0), 0x1234);
        EXPECT_EQ(SendMessage(window, WM_GETDLGCODE, 0, 0), kWantsArrowsAndChars);
        DestroyWindow(window);
        EXPECT_EQ(SendMessage(window, WM_GETFONT, 0, 0), 0);
    }
    EXPECT_NE(parent.AddChild("msctls_updown32", 0, 2), nullptr);
    EXPECT_TRUE(parent.TakeNotifications().empty());
}

}  // namespace
}  // namespace platform
