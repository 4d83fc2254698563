// A UI agent for the controller's tests: a scripted agent that also keeps the text of every
// message box and the print of every pop-up menu it was shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/scripted_ui_agent.h"

namespace controller_test {

class RecordingUiAgentC final : public platform::UiAgentI {
public:
    RecordingUiAgentC() { platform::SetUiAgent(this); }
    ~RecordingUiAgentC() override {
        EXPECT_EQ(script.Pending(), 0u) << "expected dialogs did not open";
        platform::SetUiAgent(nullptr);
    }

    void OnModalDialog(platform::WindowHandle dialog) override { script.OnModalDialog(dialog); }
    int OnMessageBox(platform::WindowHandle owner, const std::string& text,
                     const std::string& caption, uint32_t type) override {
        messages.push_back(text);
        return script.OnMessageBox(owner, text, caption, type);
    }
    // With a menu entry to choose set, the entry of that text is chosen (and the choice
    // cleared); otherwise the script answers.
    uint32_t OnPopupMenu(platform::MenuHandle menu, platform::WindowHandle owner) override {
        menus.push_back(platform::PrintMenu(menu));
        if (menuChoice.empty()) {
            return script.OnPopupMenu(menu, owner);
        }
        const std::string wanted = std::exchange(menuChoice, {});
        for (int32_t i = 0; i < platform::GetMenuItemCount(menu); ++i) {
            std::string text;
            if (platform::GetMenuString(menu, static_cast<uint32_t>(i), platform::MF_BYPOSITION,
                                        &text) &&
                text == wanted) {
                return platform::GetMenuItemID(menu, i);
            }
        }
        ADD_FAILURE() << "no menu entry " << wanted;
        return 0;
    }

    platform::ScriptedUiAgentC script{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    std::vector<std::string> messages;
    std::vector<std::string> menus;
    std::string menuChoice;
};

}  // namespace controller_test
