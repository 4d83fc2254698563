/*
 * Implements the built-in command that opens the Customize dialog over the context's current
 * frame. When the user applied changes, it has the toolbar windows object apply the stored layout
 * again to the context's toolbar.
 */
#include "host/toolbar_layout_command.h"

#include "host/dlg_customize.h"
#include "host/tool_band_context.h"
#include "host/toolbar_windows.h"

namespace host {

ToolbarLayoutCommandC::ToolbarLayoutCommandC(ToolBarWindowsI* windows, ToolBandContextC* context)
    : windows_(windows), context_(context) {
    SetId(kId);
    SetText("Layout...");
    SetToolTip("Layout");
    SetSensitive(true);
}

void ToolbarLayoutCommandC::Execute() {
    DlgCustomizeC dialog(context_, context_->GetFrame());
    dialog.DoModal();
    if (!dialog.IsApplied()) {
        return;
    }
    // The toolbar is fetched after the modal dialog returns, so a toolbar whose window went away
    // meanwhile is skipped.
    if (ToolBarI* toolbar = context_->GetToolBar()) {
        windows_->ApplyStoredLayout(toolbar, context_);
    }
}

}  // namespace host
