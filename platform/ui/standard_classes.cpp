/*
 * Registers each of the platform's control classes with the window class registry once per
 * process. A fixed table pairs each class name with its window procedure, and
 * RegisterStandardClasses walks the table under std::call_once.
 */
#include "platform/ui/standard_classes.h"

#include <mutex>

#include "platform/ui/button.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/grid_ctrl.h"
#include "platform/ui/list_box.h"
#include "platform/ui/list_view.h"
#include "platform/ui/rebar.h"
#include "platform/ui/static_control.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/up_down.h"
#include "platform/ui/window_classes.h"

namespace platform {

namespace {

// A table row: the class name that windows are created by, and the procedure that answers their
// messages.
struct StandardClassC {
    const char* name;
    intptr_t (*proc)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
};

// One row per control class: its name and its procedure (declared in the control's header).
const StandardClassC kStandardClasses[] = {
    {kRebarClass, RebarProc},
    {kToolbarClass, ToolbarProc},
    {kTooltipClass, TooltipProc},
    {"ListBox", ListBoxProc},
    {"CheckListBox", CheckListBoxProc},
    {"ComboBox", ComboBoxProc},
    {"SysTreeView32", TreeViewProc},
    {"MFCGridCtrl", GridCtrlProc},
    {"SysTabControl32", TabControlProc},
    {"msctls_updown32", UpDownProc},
    {"#32770", DialogClassProc},
    {"Button", ButtonProc},
    {"Edit", EditProc},
    {"Static", StaticProc},
    {"SysListView32", ListViewProc},
};

}  // namespace

// std::call_once makes repeated and concurrent calls wait for the first one to finish and then
// return without adding anything again.
void RegisterStandardClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const StandardClassC& entry : kStandardClasses) {
            // A row with a null procedure is passed over rather than registered.
            if (entry.proc != nullptr) {
                AddWindowClass(entry.name, entry.proc);
            }
        }
    });
}

}  // namespace platform
