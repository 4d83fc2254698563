/*
 * Builds dialog windows from templates and runs them modeless or inside a nested modal loop.
 * MakeDialog creates the dialog-class window and hands it a shared DialogStateC through WM_CREATE,
 * creates each template item as a child, then sends WM_INITDIALOG. DialogClassProc passes each
 * message to the caller's procedure first and falls back to DefaultDialogHandling for default
 * buttons, closing and focus moves. The modal loop disables the owner's top-level window and pumps
 * messages through IsDialogMessage until EndDialog sets ended, then re-enables and reactivates
 * that window. Tab, Enter and Escape walk the controls in the order CollectControls gives, which
 * flattens nested control parents.
 */
#include "platform/ui/dialog_box.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/key_state.h"
#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/focus.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/ui_agent.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_activation.h"
#include "platform/ui/window_geometry.h"

namespace platform {

namespace {

// Shared by the class procedure and the free functions: EndDialog writes ended and result, and the
// modal loop reads them.
struct DialogStateC {
    DialogProc proc;
    uint32_t templateId = 0;
    DialogBaseUnitsC units;
    bool modal = false;
    bool ended = false;
    intptr_t result = 0;
    uint32_t defaultId = 0;  // set by DM_SETDEFID; 0 while none was set
    // Holds the answer set by SetDialogMessageResult during one call of the caller's procedure;
    // DialogClassProc saves and restores it around that call, so a nested message does not
    // overwrite an outer answer.
    intptr_t messageResult = 0;
    WindowHandle reenable = nullptr;  // the owner disabled by the dialog
};

// What CreateDialogIndirectParam hands to the class procedure's WM_CREATE.
struct DialogCreationC {
    std::shared_ptr<DialogStateC> state;
};

// The class-name check makes any window not of the dialog class give null, whatever control state
// it holds.
std::shared_ptr<DialogStateC> StateOf(WindowHandle dialog) {
    if (GetClassName(dialog) != "#32770") {
        return nullptr;
    }
    return GetControlStateAs<DialogStateC>(dialog);
}

WindowHandle TopLevelOf(WindowHandle window) {
    // Climbs parents until there is none; a top-level window returns itself.
    while (WindowHandle parent = GetParent(window)) {
        window = parent;
    }
    return window;
}

bool IsSelfOrDescendant(WindowHandle ancestor, WindowHandle window) {
    for (; window != nullptr; window = GetParent(window)) {
        if (window == ancestor) {
            return true;
        }
    }
    return false;
}

// A control whose own controls are the dialog's too: a dialog inside it, or a window with
// WS_EX_CONTROLPARENT.
bool IsControlParent(WindowHandle window) {
    return (GetWindowExStyle(window) & WS_EX_CONTROLPARENT) != 0 ||
           (GetClassName(window) == "#32770" && (GetWindowStyle(window) & WS_CHILD) != 0);
}

// The dialog's controls in tab order, those of the control parents inside it in their place.
void CollectControls(WindowHandle dialog, std::vector<WindowHandle>* controls) {
    for (WindowHandle child : GetChildWindows(dialog)) {
        if (IsControlParent(child)) {
            CollectControls(child, controls);
        } else {
            controls->push_back(child);
        }
    }
}

// A control that Tab stops at: a tab stop, enabled and shown within the dialog (the dialog
// itself may still be hidden).
bool IsTabStop(WindowHandle dialog, WindowHandle control) {
    // Visibility is checked on every ancestor below the dialog, so a shown control inside a hidden
    // control parent is skipped.
    if ((GetWindowStyle(control) & WS_TABSTOP) == 0 || !IsWindowEnabled(control)) {
        return false;
    }
    for (WindowHandle window = control; window != nullptr && window != dialog;
         window = GetParent(window)) {
        if ((GetWindowStyle(window) & WS_VISIBLE) == 0) {
            return false;
        }
    }
    return true;
}

// The id of the push button that has the default style; 0 when there is none.
uint32_t DefaultButtonFromStyles(WindowHandle dialog) {
    std::vector<WindowHandle> controls;
    CollectControls(dialog, &controls);
    for (WindowHandle control : controls) {
        // The first control in tab order that answers DLGC_DEFPUSHBUTTON wins, so if two do, the
        // earlier one counts.
        if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
            return GetWindowId(control);
        }
    }
    return 0;
}

void SetDefaultId(WindowHandle dialog, DialogStateC& state, uint32_t id) {
    // The previous default is read before defaultId is overwritten, so the old button can lose its
    // default style.
    const uint32_t previous =
        state.defaultId != 0 ? state.defaultId : DefaultButtonFromStyles(dialog);
    state.defaultId = id;
    const WindowHandle old = GetDlgItem(dialog, previous);
    // Only controls that answer as push buttons get a new style; an id naming another kind of
    // control is still stored as the default.
    if (old != nullptr && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, 0);
    }
    const WindowHandle made = GetDlgItem(dialog, id);
    if (made != nullptr && (SendMessage(made, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
        SendMessage(made, BM_SETSTYLE, BS_DEFPUSHBUTTON, 0);
    }
}

void SendCommand(WindowHandle dialog, uint32_t id) {
    // The command looks like a click; lParam is null when the dialog has no control with that id.
    SendMessage(dialog, WM_COMMAND, MakeCommandWParam(id, BN_CLICKED),
                reinterpret_cast<intptr_t>(GetDlgItem(dialog, id)));
}

// Enter: the push button that has the focus, else the default button, else OK; nothing when
// that button is there but disabled.
void PressEnter(WindowHandle dialog, WindowHandle focus) {
    uint32_t id = 0;
    if (focus != nullptr &&
        (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = GetWindowId(focus);
    } else {
        // The DM_GETDEFID answer carries the id in its low 16 bits and DC_HASDEFID in the high 16
        // bits; id 5 comes back as 5 | (DC_HASDEFID << 16). Without that marker, OK is used.
        const auto answer = static_cast<uintptr_t>(SendMessage(dialog, DM_GETDEFID, 0, 0));
        id = ((answer >> 16) & 0xFFFFu) == DC_HASDEFID ? static_cast<uint32_t>(answer & 0xFFFFu)
                                                       : static_cast<uint32_t>(IDOK);
    }
    const WindowHandle button = GetDlgItem(dialog, id);
    // A missing button still sends the command, so Enter reaches the OK handling even without an
    // OK control; only a disabled button blocks it.
    if (button == nullptr || IsWindowEnabled(button)) {
        SendCommand(dialog, id);
    }
}

void FocusFirstTabStop(WindowHandle dialog) {
    if (WindowHandle first = GetNextDlgTabItem(dialog, nullptr, false)) {
        SetFocus(first);
    }
}

intptr_t DefaultDialogHandling(WindowHandle dialog, DialogStateC& state, uint32_t message,
                               uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case DM_GETDEFID: {
            const uint32_t id =
                state.defaultId != 0 ? state.defaultId : DefaultButtonFromStyles(dialog);
            // 0 means no default; otherwise the id is packed with DC_HASDEFID in the high half.
            return id != 0 ? static_cast<intptr_t>(id | (DC_HASDEFID << 16)) : 0;
        }
        case DM_SETDEFID:
            SetDefaultId(dialog, state, static_cast<uint32_t>(wParam));
            return 1;
        case WM_CLOSE: {
            const WindowHandle cancel = GetDlgItem(dialog, IDCANCEL);
            // Closing acts like a click of Cancel, and a disabled Cancel button makes the close do
            // nothing.
            if (cancel == nullptr || IsWindowEnabled(cancel)) {
                SendCommand(dialog, IDCANCEL);
            }
            return 0;
        }
        case WM_NEXTDLGCTL: {
            // A non-zero lParam means wParam is the target control itself; otherwise a non-zero
            // wParam moves backward from the focused control.
            const WindowHandle target = lParam != 0
                                            ? reinterpret_cast<WindowHandle>(wParam)
                                            : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
            // Only the dialog or a window inside it can receive the focus this way.
            if (target != nullptr && IsSelfOrDescendant(dialog, target)) {
                SetFocus(target);
            }
            return 0;
        }
        case WM_SETFOCUS:
            FocusFirstTabStop(dialog);
            return 0;
        default:
            return DefWindowProc(dialog, message, wParam, lParam);
    }
}

WindowHandle MakeDialog(const DialogTemplateC& dialogTemplate, WindowHandle owner, DialogProc proc,
                        intptr_t initParam, uint32_t templateId, bool modal) {
    // A null owner is accepted; a non-null owner must be a live window.
    if (owner != nullptr && !IsWindow(owner)) {
        return nullptr;
    }
    auto state = std::make_shared<DialogStateC>();
    state->proc = std::move(proc);
    state->templateId = templateId;
    state->units = DialogBaseUnitsForPointSize(dialogTemplate.pointSize);
    state->modal = modal;
    DialogCreationC creation{state};

    // The corner and the size are converted separately so the size does not depend on where the
    // rectangle starts; the result is the converted corner plus the converted size.
    const auto pixels = [&state](const RectC& units) {
        const RectC corner = DialogUnitsToPixels({units.left, units.top, 0, 0}, state->units);
        const RectC size = DialogUnitsToPixels({0, 0, units.Width(), units.Height()}, state->units);
        return RectC{corner.left, corner.top, corner.left + size.right, corner.top + size.bottom};
    };
    const bool child = (dialogTemplate.style & WS_CHILD) != 0;
    WindowParamsC params;
    params.className = "#32770";
    params.text = dialogTemplate.caption;
    // WS_VISIBLE is removed so the dialog stays hidden while its controls are made and
    // WM_INITDIALOG runs; the callers show it afterwards.
    params.style = dialogTemplate.style & ~WS_VISIBLE;
    params.exStyle = dialogTemplate.exStyle;
    if ((dialogTemplate.style & DS_MODALFRAME) != 0) {
        params.exStyle |= WS_EX_DLGMODALFRAME;
    }
    // The template gives the client area; the window has its frame and caption around it.
    const RectC client = pixels(dialogTemplate.rect);
    // Only the width and height of the adjusted rectangle are used, so the window's top-left stays
    // at the template's client corner while its size grows by the frame.
    const RectC outer =
        AdjustWindowRectEx({0, 0, client.Width(), client.Height()}, params.style, params.exStyle);
    params.rect = {client.left, client.top, client.left + outer.Width(),
                   client.top + outer.Height()};
    // Centring uses the outer size, so the whole frame is centred in the work area; child dialogs
    // are never centred.
    if (!child && (dialogTemplate.style & DS_CENTER) != 0) {
        const RectC area = GetWorkArea();
        const int32_t left = area.left + (area.Width() - params.rect.Width()) / 2;
        const int32_t top = area.top + (area.Height() - params.rect.Height()) / 2;
        params.rect = {left, top, left + params.rect.Width(), top + params.rect.Height()};
    }
    params.parent = child ? owner : nullptr;
    // A child dialog is parented to owner, while a top-level dialog is owned by the owner's
    // top-level window.
    params.owner = child || owner == nullptr ? nullptr : TopLevelOf(owner);
    params.createParam = &creation;
    const WindowHandle dialog = CreateWindow(params);
    // Comparing states confirms the class procedure received this creation's state through
    // WM_CREATE; any other outcome destroys the window.
    if (dialog == nullptr || StateOf(dialog) != state) {
        if (dialog != nullptr) {
            DestroyWindow(dialog);
        }
        return nullptr;
    }
    for (const DialogItemTemplateC& item : dialogTemplate.items) {
        WindowParamsC control;
        control.className = item.className;
        control.text = item.text;
        control.style = item.style;
        control.exStyle = item.exStyle;
        control.rect = pixels(item.rect);
        control.parent = dialog;
        control.id = item.id;
        // One control that cannot be made destroys the whole dialog.
        if (CreateWindow(control) == nullptr) {
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    // The first tab stop is found before WM_INITDIALOG and passed as its wParam.
    const WindowHandle first = GetNextDlgTabItem(dialog, nullptr, false);
    const intptr_t focusFirst =
        SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<uintptr_t>(first), initParam);
    // The init handler may have destroyed the dialog, in which case the caller gets null.
    if (!IsWindow(dialog)) {
        return nullptr;
    }
    // A non-zero WM_INITDIALOG answer sends the focus to that first tab stop; zero leaves the
    // focus where the handler put it.
    if (focusFirst != 0 && first != nullptr && IsWindow(first)) {
        SetFocus(first);
    }
    return dialog;
}

}  // namespace

bool IsDialogDirectAnswer(uint32_t message) {
    // These messages return their answer straight from the procedure instead of through the stored
    // message result.
    return message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT ||
           message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG || message == WM_CTLCOLORLISTBOX;
}

intptr_t DialogClassProc(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_CREATE) {
        const auto* params = reinterpret_cast<const WindowParamsC*>(lParam);
        const auto* creation = static_cast<const DialogCreationC*>(params->createParam);
        // A window of this class made without a DialogCreationC gets empty state with no
        // procedure, so only the default handling runs for it.
        SetControlState(dialog,
                        creation != nullptr ? creation->state : std::make_shared<DialogStateC>());
        return 0;
    }
    std::shared_ptr<DialogStateC> state = GetControlStateAs<DialogStateC>(dialog);
    if (state == nullptr) {
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    if (state->proc) {
        const intptr_t saved = state->messageResult;
        state->messageResult = 0;
        const intptr_t handled = state->proc(dialog, message, wParam, lParam);
        const intptr_t answer = state->messageResult;
        state->messageResult = saved;
        if (handled != 0) {
            // For direct-answer messages, the procedure's return is the answer; for the rest it
            // only signals handled, and the answer is whatever messageResult held after the call.
            return IsDialogDirectAnswer(message) ? handled : answer;
        }
    }
    return DefaultDialogHandling(dialog, *state, message, wParam, lParam);
}

WindowHandle CreateDialogIndirectParam(const DialogTemplateC& dialogTemplate, WindowHandle owner,
                                       DialogProc proc, intptr_t initParam, uint32_t templateId) {
    const WindowHandle dialog =
        MakeDialog(dialogTemplate, owner, std::move(proc), initParam, templateId, false);
    // A modeless dialog is shown only when its template asks for WS_VISIBLE.
    if (dialog != nullptr && (dialogTemplate.style & WS_VISIBLE) != 0) {
        ShowWindow(dialog, true);
    }
    return dialog;
}

WindowHandle CreateDialogParam(ModuleHandle module, uint32_t templateId, WindowHandle owner,
                               DialogProc proc, intptr_t initParam) {
    const std::optional<DialogTemplateC> loaded = LoadDialogTemplate(module, templateId);
    return loaded
               ? CreateDialogIndirectParam(*loaded, owner, std::move(proc), initParam, templateId)
               : nullptr;
}

intptr_t DialogBoxIndirectParam(const DialogTemplateC& dialogTemplate, WindowHandle owner,
                                DialogProc proc, intptr_t initParam, uint32_t templateId) {
    const WindowHandle dialog =
        MakeDialog(dialogTemplate, owner, std::move(proc), initParam, templateId, true);
    // A failed creation gives a null dialog, StateOf gives null for it, and the call returns -1.
    std::shared_ptr<DialogStateC> state = StateOf(dialog);
    if (state == nullptr) {
        return -1;
    }
    const WindowHandle top = owner != nullptr ? TopLevelOf(owner) : nullptr;
    // The owner is disabled only when init has not already ended the dialog and the owner is
    // enabled; reenable records it so EndDialog or the loop's end can restore it.
    if (!state->ended && top != nullptr && IsWindowEnabled(top)) {
        EnableWindow(top, false);
        state->reenable = top;
    }
    bool quit = false;
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOW);  // and active
        GetUiAgent().OnModalDialog(dialog);
    }
    // The loop also stops if the window is destroyed without EndDialog.
    while (!state->ended && IsWindow(dialog)) {
        MessageC message;
        if (!PeekMessage(&message, true)) {
            // With no message queued the thread sleeps until one arrives; EndDialog posts WM_NULL
            // so this wait wakes and the loop condition sees ended.
            MsgWaitForObjects({}, kInfinite);
            continue;
        }
        if (message.message == WM_QUIT) {
            // The quit is posted again so an outer message loop also receives it.
            PostQuitMessage(static_cast<int>(message.wParam));
            quit = true;
            break;
        }
        if (!IsDialogMessage(dialog, message)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
    }
    if (state->reenable != nullptr && IsWindow(state->reenable)) {
        EnableWindow(state->reenable, true);
    }
    state->reenable = nullptr;
    // An ended dialog gives its EndDialog result, a quit gives 0, and a window destroyed any other
    // way gives -1.
    const intptr_t result = state->ended ? state->result : (quit ? 0 : -1);
    if (IsWindow(dialog)) {
        DestroyWindow(dialog);
    }
    // The owner is reactivated only when it belongs to the calling thread.
    if (top != nullptr && IsWindow(top) && GetWindowThreadId(top) == GetCurrentThreadId()) {
        SetActiveWindow(top);  // the owner is active again, as before the dialog
    }
    return result;
}

intptr_t DialogBoxParam(ModuleHandle module, uint32_t templateId, WindowHandle owner,
                        DialogProc proc, intptr_t initParam) {
    const std::optional<DialogTemplateC> loaded = LoadDialogTemplate(module, templateId);
    return loaded ? DialogBoxIndirectParam(*loaded, owner, std::move(proc), initParam, templateId)
                  : -1;
}

bool EndDialog(WindowHandle dialog, intptr_t result) {
    std::shared_ptr<DialogStateC> state = StateOf(dialog);
    // A second EndDialog returns false and keeps the first result.
    if (state == nullptr || state->ended) {
        return false;
    }
    state->ended = true;
    state->result = result;
    // The owner is re-enabled at once, and clearing reenable stops the modal loop from enabling it
    // a second time.
    if (state->reenable != nullptr && IsWindow(state->reenable)) {
        EnableWindow(state->reenable, true);
    }
    state->reenable = nullptr;
    ShowWindow(dialog, false);
    // A modal loop waiting for a message wakes up and sees the end.
    if (state->modal) {
        // Posting WM_NULL makes PeekMessage in the modal loop return, so the loop condition sees
        // ended without waiting for other input.
        PostMessage(dialog, WM_NULL, 0, 0);
    }
    return true;
}

bool IsDialogEnded(WindowHandle dialog) {
    std::shared_ptr<DialogStateC> state = StateOf(dialog);
    return state != nullptr && state->ended;
}

bool IsDialogMessage(WindowHandle dialog, const MessageC& message) {
    // Messages for windows outside the dialog are left for the caller to dispatch.
    if (StateOf(dialog) == nullptr || !IsSelfOrDescendant(dialog, message.window)) {
        return false;
    }
    const bool isKey = message.message == WM_KEYDOWN || message.message == WM_CHAR;
    const auto key = static_cast<uint32_t>(message.wParam);
    if (isKey && (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)) {
        const uint32_t code =
            static_cast<uint32_t>(SendMessage(message.window, WM_GETDLGCODE, message.wParam, 0));
        // A control that asks for all keys, or for Tab when the key is Tab, receives the key as
        // ordinary input.
        const bool wanted =
            (code & DLGC_WANTALLKEYS) != 0 || (key == VK_TAB && (code & DLGC_WANTTAB) != 0);
        if (!wanted) {
            // Both the key-down and its WM_CHAR are consumed, but only the key-down acts, so one
            // press moves the focus or sends a command once.
            if (message.message == WM_KEYDOWN) {
                if (key == VK_TAB) {
                    // With Shift held, Tab moves to the previous tab stop.
                    SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
                } else if (key == VK_RETURN) {
                    PressEnter(dialog, GetFocus());
                } else {
                    const WindowHandle cancel = GetDlgItem(dialog, IDCANCEL);
                    if (cancel == nullptr || IsWindowEnabled(cancel)) {
                        SendCommand(dialog, IDCANCEL);
                    }
                }
            }
            return true;
        }
    }
    // Every other message is translated and dispatched here, so true always means the caller must
    // not dispatch it again.
    TranslateMessage(message);
    DispatchMessage(message);
    return true;
}

void SetDialogMessageResult(WindowHandle dialog, intptr_t result) {
    if (std::shared_ptr<DialogStateC> state = StateOf(dialog)) {
        state->messageResult = result;
    }
}

uint32_t GetDialogTemplateId(WindowHandle dialog) {
    std::shared_ptr<DialogStateC> state = StateOf(dialog);
    // 0 for any window that is not a dialog.
    return state != nullptr ? state->templateId : 0;
}

std::optional<DialogBaseUnitsC> GetDialogFontUnits(WindowHandle dialog) {
    std::shared_ptr<DialogStateC> state = StateOf(dialog);
    if (state == nullptr) {
        return std::nullopt;
    }
    return state->units;
}

WindowHandle GetNextDlgTabItem(WindowHandle dialog, WindowHandle control, bool previous) {
    std::vector<WindowHandle> controls;
    CollectControls(dialog, &controls);
    if (previous) {
        std::reverse(controls.begin(), controls.end());
    }
    // A window inside a control (a combo box's edit part) stands for that control.
    auto start = std::find(controls.begin(), controls.end(), control);
    // Climbs from control through its parents until one of them is in the list.
    for (WindowHandle inner = control; start == controls.end() && inner != nullptr;
         inner = GetParent(inner)) {
        start = std::find(controls.begin(), controls.end(), inner);
    }
    // The search starts after the found control, or at the first entry when control is null or not
    // found.
    const size_t from = start == controls.end() ? 0 : (start - controls.begin()) + 1;
    for (size_t i = 0; i < controls.size(); ++i) {
        // The index wraps, so each control is tried once and the starting control is tried last;
        // from the last control, the search continues at the first.
        const WindowHandle candidate = controls[(from + i) % controls.size()];
        if (IsTabStop(dialog, candidate)) {
            return candidate;
        }
    }
    // Null when no control is a tab stop.
    return nullptr;
}

}  // namespace platform
