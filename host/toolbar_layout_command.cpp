#include "host/toolbar_layout_command.h"

#include "host/dlg_customize.h"
#include "host/toolbar_windows.h"

namespace host {

ToolbarLayoutCommandC::ToolbarLayoutCommandC(ToolBarWindowsI* windows, ToolBarI* toolbar,
                                             ToolBandContextC* context,
                                             platform::WindowHandle frame)
    : windows_(windows), toolbar_(toolbar), context_(context), frame_(frame) {
    SetId(kId);
    SetText("Layout...");
    SetToolTip("Layout");
    SetSensitive(true);
}

void ToolbarLayoutCommandC::Execute() {
    DlgCustomizeC dialog(context_, frame_);
    dialog.DoModal();
    if (dialog.IsApplied() && toolbar_ != nullptr) {
        windows_->ApplyStoredLayout(toolbar_, context_);
    }
}

}  // namespace host
