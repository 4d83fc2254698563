// A toolbar for the tests of the band and its context: real windows of a test class, a
// container that counts its RemoveAll calls, and a layout that binds a list of command ids.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/command_api.h"
#include "host/toolbar_windows.h"

namespace host_test {

class TestContainerC : public host::ControlContainerI {
public:
    // Controls added are owned, as the toolbar owns them, and deleted when removed.
    void AddControl(host::ControlI* control) override { controls.emplace_back(control); }
    void InsertBefore(host::ControlI*, host::ControlI*) override {}
    void InsertAfter(host::ControlI*, host::ControlI*) override {}
    void RemoveAll() override {
        ++removeAllCalls;
        controls.clear();
    }
    void RemoveControl(host::ControlI* control) override {
        std::erase_if(controls, [control](const auto& held) { return held.get() == control; });
    }
    void FindByCommandId(const char*, host::ControlPointerSetC*) override {}
    void FindByText(platform::CStringC, host::ControlPointerSetC*) override {}
    void FindByBitmapId(int, host::ControlPointerSetC*) override {}
    void GetAll(host::ControlPointerSetC* all) override {
        all->Clear();
        for (const auto& control : controls) {
            all->AddControl(control.get());
        }
    }

    int removeAllCalls = 0;
    std::vector<std::unique_ptr<host::ControlI>> controls;
};

class TestToolBarC : public host::ToolBarI {
public:
    explicit TestToolBarC(platform::WindowHandle window) : window_(window) {}

    platform::WindowHandle GetWnd() override { return window_; }
    bool FocusFirstControl() override { return focused = true; }
    bool HasFocus() override { return focused; }
    host::ControlContainerI* GetContainer() override { return &container; }
    void ShowBand(const char* classId) override { shownBands.push_back(classId); }
    platform::WindowHandle GetToolBarWnd() override { return window_; }

    TestContainerC container;
    bool focused = false;
    std::vector<std::string> shownBands;

private:
    platform::WindowHandle window_;
};

class TestToolBarWindowsC : public host::ToolBarWindowsI {
public:
    TestToolBarWindowsC();

    platform::WindowHandle CreateReflectionWindow(platform::WindowHandle parent) override;
    host::ToolBarI* CreateToolBar(platform::WebBrowserI* browser, platform::WindowHandle parent,
                                  platform::InputObjectI* band,
                                  platform::InputObjectSiteI* site) override;
    // Binds each id of `layoutIds` through the context into `bound` (null for an unknown id);
    // gives `buildSucceeds`.
    bool BuildToolbarFromLayout(host::ToolBarI* toolbar, host::ToolBandContextC* context) override;
    // Keeps the toolbars it was called for.
    bool ApplyStoredLayout(host::ToolBarI* toolbar, host::ToolBandContextC*) override {
        appliedTo.push_back(toolbar);
        return true;
    }

    TestToolBarC* LastToolBar() const {
        return toolbars_.empty() ? nullptr : toolbars_.back().get();
    }

    std::vector<std::string> layoutIds;
    std::vector<host::CommandI*> bound;
    std::vector<host::ToolBarI*> appliedTo;
    bool buildSucceeds = true;
    bool reflectionSucceeds = true;
    bool toolbarSucceeds = true;

private:
    std::vector<std::unique_ptr<TestToolBarC>> toolbars_;
};

}  // namespace host_test
