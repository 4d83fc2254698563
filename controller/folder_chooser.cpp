/*
 * Turns the framework's file dialog into a folder picker. The constructor passes a name pattern
 * that lists folders only. OnInitDone runs once the dialog exists: it hides the name and type
 * controls, moves OK next to Cancel, renames the buttons and installs DialogProc as the window
 * procedure. OnFileNameChange keeps selection_ set to the full path of the highlighted list entry,
 * but only while that path is an existing folder. When OK is pressed, DialogProc writes that path
 * to the caller's string.
 */
#include "controller/folder_chooser.h"

#include <cstdlib>

#include "platform/base/messages.h"
#include "platform/shell/file_operations.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/list_view.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_messages.h"

namespace controller {

namespace {

// A name that no ordinary file has: the list shows folders only.
constexpr char kFoldersOnly[] = "*..*";
// Room left between OK and Cancel once OK is moved to Cancel's left.
constexpr int32_t kButtonGap = 4;
// Space kept between the bottom of the resized list and the top of the buttons.
constexpr int32_t kListGap = 8;

// A control's rectangle in its parent's client coordinates.
platform::RectC ClientRect(platform::WindowHandle parent, platform::WindowHandle control) {
    platform::RectC rect = platform::GetWindowScreenRect(control);
    // A null source window means screen coordinates, so the rectangle ends up in the parent's
    // client coordinates, which MoveWindow takes for a child.
    platform::MapWindowRect(nullptr, parent, &rect);
    return rect;
}

// Centers the window on the owner's rectangle, or on the primary screen when there is no owner,
// without changing its size, Z order or activation: a 400-pixel-wide dialog on a 1920-pixel screen
// gets left (1920 - 400) / 2 = 760.
void CenterOn(platform::WindowHandle window, platform::WindowHandle owner) {
    const platform::RectC own = platform::GetWindowScreenRect(window);
    platform::RectC area{0, 0, platform::GetSystemMetrics(platform::SM_CXSCREEN),
                         platform::GetSystemMetrics(platform::SM_CYSCREEN)};
    if (owner != nullptr) {
        area = platform::GetWindowScreenRect(owner);
    }
    platform::SetWindowPos(
        window, nullptr, area.left + (area.Width() - own.Width()) / 2,
        area.top + (area.Height() - own.Height()) / 2, 0, 0,
        platform::SWP_NOSIZE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

}  // namespace

// No initial name or extension is given; `result` must outlive the dialog, since DialogProc writes
// through it.
FolderChooserC::FolderChooserC(platform::WindowHandle owner, std::string* result)
    : FileDialogC(true, {}, kFoldersOnly,
                  platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT, {}, owner),
      result_(result) {}

void FolderChooserC::OnInitDone() {
    const platform::WindowHandle dialog = GetDialogWindow();
    CenterOn(dialog, GetOfn().owner);
    // After this only the list, the folder combo and the buttons stay in view.
    for (const uint32_t id : {platform::kFileDialogNameEdit, platform::kFileDialogNameCombo,
                              platform::kFileDialogTypeLabel, platform::kFileDialogTypeCombo,
                              platform::kFileDialogNameLabel}) {
        HideControl(id);
    }
    const platform::WindowHandle cancel = platform::GetDlgItem(dialog, platform::IDCANCEL);
    const platform::WindowHandle ok = platform::GetDlgItem(dialog, platform::IDOK);
    const platform::WindowHandle list =
        platform::GetDlgItem(dialog, platform::kFileDialogListPlace);
    const platform::RectC cancelRect = ClientRect(dialog, cancel);
    const platform::RectC okRect = ClientRect(dialog, ok);
    const platform::RectC listRect = ClientRect(dialog, list);
    // OK takes Cancel's row with its own size, ending kButtonGap pixels left of Cancel.
    const int32_t okLeft = cancelRect.left - okRect.Width() - kButtonGap;
    platform::MoveWindow(
        ok, {okLeft, cancelRect.top, okLeft + okRect.Width(), cancelRect.top + okRect.Height()});
    // The list keeps its top and ends kListGap above the buttons: with list top 40 and Cancel top
    // 300, abs(40 - 300 + 8) = 252, so its bottom is at 292.
    const int32_t listHeight = std::abs(listRect.top - cancelRect.top + kListGap);
    platform::MoveWindow(list,
                         {listRect.left, listRect.top, listRect.right, listRect.top + listHeight});
    platform::SetWindowText(dialog, "Choose folder");
    SetControlText(platform::IDCANCEL, "Cancel");
    SetControlText(platform::IDOK, "Select");
    SetControlText(platform::kFileDialogFolderLabel, "Look in:");
    // Nothing is selected yet; OnFileNameChange enables OK once a folder is highlighted.
    platform::EnableWindow(ok, false);
    // The previous procedure is kept, because DialogProc passes it every message that it does not
    // take over.
    previous_ = platform::SetWindowProc(
        dialog, [this](platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) { return DialogProc(window, message, wParam, lParam); });
}

void FolderChooserC::OnFileNameChange() {
    const platform::WindowHandle dialog = GetDialogWindow();
    const platform::WindowHandle ok = platform::GetDlgItem(dialog, platform::IDOK);
    const platform::WindowHandle view =
        platform::GetDlgItem(platform::GetDlgItem(dialog, platform::kFileDialogFolderView),
                             platform::kFileDialogListView);
    // Starting from index -1 finds the first selected item, or gives a negative value when none is
    // selected.
    const intptr_t index = platform::SendMessage(
        view, platform::LVM_GETNEXTITEM, static_cast<uintptr_t>(-1), platform::LVNI_SELECTED);
    // Cleared first, so a path from an earlier selection never survives a lookup that fails.
    selection_.clear();
    if (index < 0) {
        platform::EnableWindow(ok, false);
        return;
    }
    platform::ListViewItemC item;
    platform::SendMessage(view, platform::LVM_GETITEMTEXT, static_cast<uintptr_t>(index),
                          reinterpret_cast<intptr_t>(&item));
    // The list is of a real folder on this platform: the entry is a name inside it.
    const std::string folder = GetFolderPath();
    if (!folder.empty()) {
        selection_ = folder;
        // Adds the separator only when the folder path does not already end with one, so none is
        // doubled.
        if (selection_.back() != '/') {
            selection_ += '/';
        }
        selection_ += item.text;
    }
    // A file whose name the folders-only pattern matches ("a..b") is listed too: only a
    // folder is taken.
    const bool folderExists =
        !selection_.empty() && platform::GetPathKind(selection_) == platform::PathKind::kFolder;
    if (!folderExists) {
        selection_.clear();
    }
    platform::EnableWindow(ok, folderExists);
}

intptr_t FolderChooserC::DialogProc(platform::WindowHandle window, uint32_t message,
                                    uintptr_t wParam, intptr_t lParam) {
    // Only OK commands while the hook window exists are taken over; returning 0 without calling
    // the previous procedure keeps the default OK handling from running.
    if (message == platform::WM_COMMAND && wParam == platform::IDOK && GetHookWindow() != nullptr) {
        // The selection is read again at the moment of the click, so the path taken is the one
        // highlighted now.
        OnFileNameChange();
        // Only an entry that exists is taken: nothing selected keeps the dialog open.
        if (!selection_.empty()) {
            *result_ = selection_;
            platform::EndDialog(window, platform::IDOK);
        }
        return 0;
    }
    return previous_(window, message, wParam, lParam);
}

}  // namespace controller
