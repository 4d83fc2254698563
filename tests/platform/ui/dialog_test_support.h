// The dialog tests' templates (the program's "DIALOG" resources) and agent.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ui/scripted_ui_agent.h"

namespace platform {

constexpr uint32_t kSettingsDialog = 300;
constexpr uint32_t kQuestionDialog = 301;
constexpr uint32_t kUnknownClassDialog = 302;
constexpr uint32_t kOutsideDialog = 303;

// A scripted agent installed for one test; whatever opens out of turn fails the test.
class AgentTest : public ::testing::Test {
protected:
    AgentTest() : agent_([](const std::string& problem) { ADD_FAILURE() << problem; }) {}
    void SetUp() override { SetUiAgent(&agent_); }
    void TearDown() override {
        SetUiAgent(nullptr);
        EXPECT_EQ(0u, agent_.Pending()) << "expected dialogs that never opened";
    }

    ScriptedUiAgentC agent_;
};

}  // namespace platform
