// Dialogs: windows of the class "#32770" made from a template (dialog_template.h), with their
// controls, a dialog procedure of the application's and the keyboard handling of a dialog
// (Tab between the tab stops, Enter for the default button, Escape for Cancel).
//
// A modal dialog disables its owner's top-level window, is shown as the active window and runs a
// loop on the calling thread that takes and dispatches the thread's messages until EndDialog is
// called, after which the owner is enabled and active again; the process's UI
// agent (ui_agent.h) is told once the dialog is initialised and the loop runs. Modal loops nest:
// a dialog may run another from inside its own. A modeless dialog lives on its thread's ordinary
// loop, which should give each message to IsDialogMessage first.
//
// The template's size is the dialog's client area, the window has its frame and caption around
// it (window_geometry.h); controls are placed in the client area. A top-level dialog is owned by
// the top-level window of the owner given, and is destroyed with it; a template with WS_CHILD (a
// DS_CONTROL dialog inside another) makes a child of the owner.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/base/message.h"
#include "platform/base/module.h"
#include "platform/base/window_handle.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/dialog_units.h"

namespace platform {

// The application's part of a dialog: gives non-zero when it handled the message, 0 to leave it
// to the dialog's own handling. WM_INITDIALOG (wParam: the first tab stop; lParam: the value
// given when the dialog was made) gives non-zero to have the focus put on that tab stop. A
// handled message whose answer matters (WM_NOTIFY) sets it with SetDialogMessageResult.
using DialogProc = std::function<intptr_t(WindowHandle dialog, uint32_t message, uintptr_t wParam,
                                          intptr_t lParam)>;

// Whether the dialog procedure's own result is the answer to the message (WM_INITDIALOG, the
// WM_CTLCOLOR messages) rather than the message result it sets.
bool IsDialogDirectAnswer(uint32_t message);

// The procedure of the class "#32770".
intptr_t DialogClassProc(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Makes a modeless dialog from the template: the dialog, then its controls in order, then
// WM_INITDIALOG; shown when the template has WS_VISIBLE. `templateId` is kept for
// GetDialogTemplateId. None when a control's class is unknown, the owner is given but is no
// window, or the procedure destroyed the dialog while it was made.
WindowHandle CreateDialogIndirectParam(const DialogTemplateC& dialogTemplate, WindowHandle owner,
                                       DialogProc proc, intptr_t initParam,
                                       uint32_t templateId = 0);
// The same with the template of that id among the module's resources; none when it has none.
WindowHandle CreateDialogParam(ModuleHandle module, uint32_t templateId, WindowHandle owner,
                               DialogProc proc, intptr_t initParam);

// Runs a modal dialog and gives the result passed to EndDialog; -1 when the dialog could not be
// made, or was destroyed (with its owner, say) before it ended; 0 when the thread's loop was
// asked to quit while it ran (the quit request is posted again for the thread's own loop).
intptr_t DialogBoxIndirectParam(const DialogTemplateC& dialogTemplate, WindowHandle owner,
                                DialogProc proc, intptr_t initParam, uint32_t templateId = 0);
intptr_t DialogBoxParam(ModuleHandle module, uint32_t templateId, WindowHandle owner,
                        DialogProc proc, intptr_t initParam);

// Ends a dialog with the result: the owner is enabled again, and a modal dialog's loop returns
// it (the loop destroys the dialog); a modeless dialog is hidden. False when it is no dialog or
// has ended already.
bool EndDialog(WindowHandle dialog, intptr_t result);

// Whether the dialog has ended (EndDialog was called); false when it is no dialog.
bool IsDialogEnded(WindowHandle dialog);

// Handles a message taken from the queue if it is meant for the dialog or one of its controls:
// the dialog's keys (Tab, Enter, Escape) are handled, every other message is translated and
// dispatched. False, and nothing done, when the message is for another window.
bool IsDialogMessage(WindowHandle dialog, const MessageC& message);

// The answer of the message that the dialog procedure is handling.
void SetDialogMessageResult(WindowHandle dialog, intptr_t result);

// The id of the template that the dialog was made from; 0 when it is no dialog or was made
// from a template without one.
uint32_t GetDialogTemplateId(WindowHandle dialog);

// The base units of the dialog's font; none when it is no dialog.
std::optional<DialogBaseUnitsC> GetDialogFontUnits(WindowHandle dialog);

// The tab stop after (before, with `previous`) the control among the dialog's enabled, visible
// controls with WS_TABSTOP, those of dialogs and WS_EX_CONTROLPARENT windows inside it included
// in their place, wrapping round; the first (the
// last) when `control` is none. None when the dialog has no tab stop.
WindowHandle GetNextDlgTabItem(WindowHandle dialog, WindowHandle control, bool previous);

}  // namespace platform
