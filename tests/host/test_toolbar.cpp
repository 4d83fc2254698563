/*
 * Implements the test window factory. Each of the three creation steps can be made to fail through
 * a public flag. Windows are real children of the given parent, all of one registered test class.
 * Every toolbar made is kept in toolbars_, so the pointer handed out stays valid and the test can
 * reach it later through LastToolBar.
 */
#include "tests/host/test_toolbar.h"

#include "host/tool_band_context.h"
#include "platform/ui/window.h"

using host::ToolBandContextC;
using host::ToolBarI;

namespace host_test {

namespace {

constexpr char kTestClass[] = "FmHostTestWindow";

}  // namespace

TestToolBarWindowsC::TestToolBarWindowsC() {
    // Registering the class with the default procedure is what lets both creators below make
    // windows of it.
    platform::RegisterWindowClass(kTestClass, platform::DefWindowProc);
}

platform::WindowHandle TestToolBarWindowsC::CreateReflectionWindow(platform::WindowHandle parent) {
    if (!reflectionSucceeds) {
        return nullptr;
    }
    platform::WindowParamsC params;
    params.className = kTestClass;
    params.text = "reflection";
    params.parent = parent;
    return platform::CreateWindow(params);
}

ToolBarI* TestToolBarWindowsC::CreateToolBar(platform::WebBrowserI*, platform::WindowHandle parent,
                                             platform::InputObjectI*, platform::InputObjectSiteI*) {
    if (!toolbarSucceeds) {
        return nullptr;
    }
    platform::WindowParamsC params;
    params.className = kTestClass;
    params.text = "toolbar";
    params.parent = parent;
    // toolbars_ keeps ownership, so the caller only borrows the returned pointer.
    toolbars_.push_back(std::make_unique<TestToolBarC>(platform::CreateWindow(params)));
    return toolbars_.back().get();
}

bool TestToolBarWindowsC::BuildToolbarFromLayout(ToolBarI*, ToolBandContextC* context) {
    // Cleared first, so bound reflects only the latest build.
    bound.clear();
    for (const std::string& id : layoutIds) {
        bound.push_back(context->GetCommand(id.c_str()));
    }
    // The ids are bound even when buildSucceeds is false, so a test can fail the build after
    // binding has happened.
    return buildSucceeds;
}

}  // namespace host_test
