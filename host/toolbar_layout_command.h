// "ToolBand.ToolbarLayout": runs the Customize dialog and shows the toolbar's controls again
// as the user chose.
#pragma once

#include "host/command.h"
#include "platform/base/window_handle.h"

namespace host {

class ToolBandContextC;

class ToolBarI;
class ToolBarWindowsI;

class ToolbarLayoutCommandC final : public CommandC {
public:
    static constexpr char kId[] = "ToolBand.ToolbarLayout";

    ToolbarLayoutCommandC(ToolBarWindowsI* windows, ToolBarI* toolbar, ToolBandContextC* context,
                          platform::WindowHandle frame);

    void Execute() override;

private:
    ToolBarWindowsI* windows_;
    ToolBarI* toolbar_;
    ToolBandContextC* context_;
    platform::WindowHandle frame_;
};

}  // namespace host
