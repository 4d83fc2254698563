/*
 * Checks that the default UI agent answers message boxes and popup menus without showing anything,
 * and that SetUiAgent swaps in another agent until a null puts the default back.
 */
#include "platform/ui/ui_agent.h"

#include <gtest/gtest.h>

#include "platform/ui/dialog_messages.h"

namespace platform {
namespace {

TEST(DefaultUiAgent, AnswersAMessageBoxWithItsDefaultButton) {
    struct CaseC {
        uint32_t type;
        int expected;
    };
    // The default answer is the button that MB_DEFBUTTONn picks, counted from the first: for
    // example, the second of OK/Cancel is Cancel and the third of Yes/No/Cancel is Cancel.
    const CaseC cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_OK | MB_DEFBUTTON3, IDOK},  // past the last button: the first
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(GetUiAgent().OnMessageBox(nullptr, "text", "caption", c.type), c.expected)
            << "type 0x" << std::hex << c.type;
    }
    EXPECT_EQ(GetUiAgent().OnPopupMenu(nullptr, nullptr), 0u);
}

TEST(UiAgent, AnInstalledAgentAnswersUntilTheDefaultIsPutBack) {
    struct AlwaysNoC final : UiAgentI {
        void OnModalDialog(WindowHandle) override {}
        int OnMessageBox(WindowHandle, const std::string&, const std::string&, uint32_t) override {
            return IDNO;
        }
        uint32_t OnPopupMenu(MenuHandle, WindowHandle) override { return 7; }
    } agent;
    SetUiAgent(&agent);
    EXPECT_EQ(GetUiAgent().OnMessageBox(nullptr, "", "", MB_YESNO), IDNO);
    EXPECT_EQ(GetUiAgent().OnPopupMenu(nullptr, nullptr), 7u);
    // Passing null restores the default, which picks the first button, Yes.
    SetUiAgent(nullptr);
    EXPECT_EQ(GetUiAgent().OnMessageBox(nullptr, "", "", MB_YESNO), IDYES);
}

}  // namespace
}  // namespace platform
