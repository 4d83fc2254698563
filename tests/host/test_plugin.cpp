// A plug-in for the tests of the toolbar host: its command set has "Test.Hello" (its text
// counts the times Execute ran, its tooltip names this library's file), "Test.Plain",
// "Download.ToolBandCreated" and its own "ToolBand.Nop". It writes what the host does with it
// ("create", "quit", "delete", "created") as lines into the file that FM_TEST_PLUGIN_LOG names,
// and declines to load when FM_TEST_PLUGIN_DECLINE is set.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/command_api.h"
#include "platform/base/module.h"

using host::CommandC;
using host::CommandI;
using host::CommandSetC;
using host::CommandSetI;
using host::ControlContainerI;
using host::ControlI;
using host::ControlPointerSetC;
using host::CreateButtonControlExp;
using host::SetCmdText;
using host::SetCmdTooltip;
using host::ToolBarI;

namespace {

void Log(const char* line) {
    const char* path = std::getenv("FM_TEST_PLUGIN_LOG");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line);
        std::fclose(file);
    }
}

std::string OwnFileName() {
    static int anchor;
    const std::string path =
        platform::GetModuleFileName(platform::GetModuleHandleFromAddress(&anchor));
    return path.substr(path.rfind('/') + 1);
}

class HelloCommandC : public CommandC {
public:
    HelloCommandC() {
        SetId("Test.Hello");
        SetSensitive(true);
        SetCmdTooltip(this, OwnFileName().c_str());
    }

    void Execute() override {
        ++executed_;
        const std::string text =
            "executed " + std::to_string(executed_) + " in state " + std::to_string(GetState());
        SetCmdText(this, text.c_str());
    }

private:
    int executed_ = 0;
};

// With FM_TEST_PLUGIN_ADD_BUTTON set, it also adds a button "Plug-in hello" for "Test.Hello"
// at the end of the toolbar, and takes it away again when it quits: "button removed" when the
// toolbar still holds it then, "button gone" when not.
class CreatedCommandC : public CommandC {
public:
    CreatedCommandC(ToolBarI* toolbar, CommandI* hello) : toolbar_(toolbar), hello_(hello) {
        SetId("Download.ToolBandCreated");
    }

    void Execute() override {
        Log("created");
        if (std::getenv("FM_TEST_PLUGIN_ADD_BUTTON") != nullptr && toolbar_ != nullptr) {
            button_ = CreateButtonControlExp(hello_, "Plug-in hello");
            toolbar_->GetContainer()->AddControl(button_);
        }
    }

    void RemoveButton() {
        if (button_ == nullptr) {
            return;
        }
        ControlContainerI* container = toolbar_->GetContainer();
        ControlPointerSetC all;
        container->GetAll(&all);
        bool held = false;
        for (int i = 0; i < all.GetSize(); ++i) {
            held = held || all[i] == button_;
        }
        if (held) {
            container->RemoveControl(button_);
        }
        Log(held ? "button removed" : "button gone");
        button_ = nullptr;
    }

private:
    ToolBarI* toolbar_;
    CommandI* hello_;
    ControlI* button_ = nullptr;
};

class TestCommandSetC : public CommandSetC {
public:
    explicit TestCommandSetC(ToolBarI* toolbar) {
        auto* hello = new HelloCommandC;
        AddCommand(hello);
        created_ = new CreatedCommandC(toolbar, hello);
        AddCommand(created_);
        auto* plain = new CommandC;
        plain->SetId("Test.Plain");
        AddCommand(plain);
        auto* nop = new CommandC;
        nop->SetId("ToolBand.Nop");
        SetCmdText(nop, "plug-in nop");
        AddCommand(nop);
    }

    void Quit() override {
        Log("quit");
        created_->RemoveButton();
    }

private:
    CreatedCommandC* created_;
};

}  // namespace

FM_PLUGIN_EXPORT CommandSetI* CreateCommandSet(platform::WindowHandle, platform::WebBrowserI*,
                                               ToolBarI* toolbar) {
    if (std::getenv("FM_TEST_PLUGIN_DECLINE") != nullptr) {
        return nullptr;
    }
    Log("create");
    return new TestCommandSetC(toolbar);
}

FM_PLUGIN_EXPORT void DeleteCommandSet(CommandSetI* set) {
    Log("delete");
    delete set;
}
