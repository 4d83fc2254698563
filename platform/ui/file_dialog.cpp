/*
 * Runs the explorer-style open and save dialog on top of the platform's dialog, window and
 * list-view calls, using std::filesystem to read folders. Run parses the filter into a shared
 * FileDialogStateC that the dialog procedure keeps for the dialog's whole life. Init builds the
 * list inside the folder view, fills the type chooser and starts the optional hook child. After
 * that, list notifications, OK and the type chooser all pass through FileDialogProc, and FillList
 * always rebuilds the list from the state's folder and active patterns. PressOk turns the
 * file-name field into a path, which must pass the flag checks and the hook's CDN_FILEOK before
 * the dialog ends.
 */
#include "platform/ui/file_dialog.h"
#include "platform/ui/combo_box.h"

#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/static_control.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// One type from the filter string: the name shown in the type chooser and its patterns, which may
// be empty.
struct FilterC {
    std::string name;
    std::vector<std::string> patterns;
};

// Shared by every handler of one dialog run; `ofn` points at the caller's settings, which the
// dialog both reads and writes (filterIndex, file, defExt).
struct FileDialogStateC {
    OpenFileNameC* ofn = nullptr;
    bool save = false;
    std::vector<FilterC> filters;
    std::string pattern;  // typed into the name field; overrides the type's patterns
    // The folder being listed; OpenFolder canonicalises it, or only normalises it when
    // canonicalising fails.
    fs::path folder;
    // Stays null when no hook is asked for; Notify and PressOk then skip the hook.
    WindowHandle hook = nullptr;
    WindowHandle list = nullptr;
    std::string pending;  // the path asked for, while the hook decides on it
};

// Splits on "|" and pairs the parts as name, patterns. For "Text|*.txt;*.log|All|*.*|" this gives
// Text with *.txt and *.log, and All with *.*. A trailing "|" adds no empty part, because the
// final push needs `start` below the size.
std::vector<FilterC> ParseFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t bar = filter.find('|'); bar != std::string::npos; bar = filter.find('|', start)) {
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    if (start < filter.size()) {
        parts.push_back(filter.substr(start));
    }
    std::vector<FilterC> filters;
    // An unpaired last part is dropped, and an empty name ends the list, so nothing after it is
    // read.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) {
            break;
        }
        FilterC entry{parts[i], {}};
        size_t from = 0;
        const std::string& patterns = parts[i + 1];
        // `<=` lets the final pattern, which has no ";" after it, be taken when find gives npos
        // (clamped to the size). Empty pieces from ";;" or an empty string are skipped, so the
        // entry can end with no patterns.
        while (from <= patterns.size()) {
            const size_t semicolon = std::min(patterns.find(';', from), patterns.size());
            if (semicolon > from) {
                entry.patterns.push_back(patterns.substr(from, semicolon - from));
            }
            from = semicolon + 1;
        }
        filters.push_back(std::move(entry));
    }
    return filters;
}

// A name holding * or ? is treated as a pattern to list by, never as a file to take.
bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// Whether a file name matches one of the patterns ("*.*" and "*" match every name).
bool Matches(const std::string& name, const std::vector<std::string>& patterns) {
    // No patterns (an empty filter, an index out of range, or a type without patterns) lists every
    // file.
    if (patterns.empty()) {
        return true;
    }
    return std::any_of(patterns.begin(), patterns.end(), [&name](const std::string& pattern) {
        // "*.*" is special-cased because fnmatch would ask for a dot, so a name such as "Makefile"
        // would fail it. Matching ignores case.
        return pattern == "*.*" || fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    });
}

// The pattern typed into the name field wins over the chosen type; filterIndex counts from 1, so
// index 2 selects filters[1].
std::vector<std::string> ActivePatterns(const FileDialogStateC& state) {
    if (!state.pattern.empty()) {
        return {state.pattern};
    }
    const size_t index = state.ofn->filterIndex;
    if (index >= 1 && index <= state.filters.size()) {
        return state.filters[index - 1].patterns;
    }
    return {};
}

// Case-insensitive order for sorting the list, so "b" and "B" sort together.
bool LessNoCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The header names the file dialog as sender with id 0, and `ofn` is passed along so the hook can
// read the settings.
void Notify(WindowHandle dialog, FileDialogStateC& state, uint32_t code) {
    if (state.hook == nullptr) {
        return;
    }
    OfNotifyC notify{{dialog, 0, code}, state.ofn};
    SendMessage(state.hook, WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&notify));
}

// Fills the list with the current folder's sub-folders, then its files that the patterns match,
// each part in name order.
void FillList(FileDialogStateC& state) {
    std::vector<std::string> folders;
    std::vector<std::string> files;
    const std::vector<std::string> patterns = ActivePatterns(state);
    std::error_code error;
    // A folder that cannot be read, or an error part-way through, simply ends the loop with
    // whatever was read so far.
    for (fs::directory_iterator it(state.folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Hidden entries (a leading ".") are never listed, whether folders or files.
        if (name.empty() || name[0] == '.') {
            continue;
        }
        std::error_code typeError;
        // When the type cannot be read, the entry counts as a file and goes through the pattern
        // check.
        if (it->is_directory(typeError)) {
            folders.push_back(name);
        } else if (Matches(name, patterns)) {
            files.push_back(name);
        }
    }
    std::sort(folders.begin(), folders.end(), LessNoCase);
    std::sort(files.begin(), files.end(), LessNoCase);
    SendMessage(state.list, LVM_DELETEALLITEMS, 0, 0);
    int32_t index = 0;
    // Folders go in first, then files, with one running index, so every folder comes before every
    // file. lParam 1 marks a folder for Selected.
    for (const auto* names : {&folders, &files}) {
        for (const std::string& name : *names) {
            ListViewItemC item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.item = index++;
            item.text = name;
            item.lParam = names == &folders ? 1 : 0;
            SendMessage(state.list, LVM_INSERTITEM, 0, reinterpret_cast<intptr_t>(&item));
        }
    }
}

// Makes the folder the current one and lists it; the hook is told unless `quiet`.
void OpenFolder(WindowHandle dialog, FileDialogStateC& state, const fs::path& folder,
                bool quiet = false) {
    std::error_code error;
    // canonical resolves "..", "." and links, but fails for a path that does not exist. The
    // lexical form keeps "a/b/../c" readable as "a/c" in that case.
    state.folder = fs::canonical(folder, error);
    if (error) {
        state.folder = folder.lexically_normal();
    }
    SetDlgItemText(dialog, kFileDialogFolder, state.folder.string());
    FillList(state);
    // Init passes `quiet` so that CDN_FOLDERCHANGE reaches the hook after CDN_INITDONE, not before
    // it.
    if (!quiet) {
        Notify(dialog, state, CDN_FOLDERCHANGE);
    }
}

// The selected entry of the list: its name and whether it is a folder; none when nothing is
// selected.
std::optional<std::pair<std::string, bool>> Selected(const FileDialogStateC& state) {
    // Starting from -1 asks for the first selected item; the list is single-selection, so that
    // item is the only one.
    const intptr_t index =
        SendMessage(state.list, LVM_GETNEXTITEM, static_cast<uintptr_t>(-1), LVNI_SELECTED);
    if (index < 0) {
        return std::nullopt;
    }
    ListViewItemC item;
    item.item = static_cast<int32_t>(index);
    SendMessage(state.list, LVM_GETITEM, 0, reinterpret_cast<intptr_t>(&item));
    return std::make_pair(item.text, item.lParam == 1);
}

// An absolute name is used as typed; any other name is joined to the current folder, so "../x"
// stays relative to it until OpenFolder canonicalises.
fs::path PathOf(const FileDialogStateC& state, const std::string& name) {
    const fs::path typed(name);
    return typed.is_absolute() ? typed : state.folder / typed;
}

std::string Caption(const FileDialogStateC& state) {
    // An empty title falls back to "Save As" or "Open", depending on the mode.
    return !state.ofn->title.empty() ? state.ofn->title : state.save ? "Save As" : "Open";
}

// Whether the path passes the checks that the flags ask for; tells the person when not.
bool PassesChecks(WindowHandle dialog, const FileDialogStateC& state, const fs::path& path) {
    std::error_code error;
    const uint32_t flags = state.ofn->flags;
    // An error from exists counts as "does not exist" for the checks below.
    const bool exists = fs::exists(path, error);
    // The file must exist only when opening; a save dialog ignores OFN_FILEMUSTEXIST.
    if (!state.save && (flags & OFN_FILEMUSTEXIST) != 0 && !exists) {
        MessageBox(dialog, path.string() + "\nFile not found.\nCheck the file name and try again.",
                   Caption(state), MB_OK | MB_ICONWARNING);
        return false;
    }
    // Only the parent folder is checked, so a new file name in a folder that exists passes.
    if ((flags & OFN_PATHMUSTEXIST) != 0 && !fs::is_directory(path.parent_path(), error)) {
        MessageBox(dialog, path.string() + "\nPath does not exist.\nCheck the path and try again.",
                   Caption(state), MB_OK | MB_ICONWARNING);
        return false;
    }
    // Answering No returns false, which keeps the dialog open.
    if (state.save && (flags & OFN_OVERWRITEPROMPT) != 0 && exists) {
        return MessageBox(dialog, path.string() + " already exists.\nDo you want to replace it?",
                          Caption(state), MB_YESNO | MB_ICONWARNING) == IDYES;
    }
    return true;
}

void PressOk(WindowHandle dialog, FileDialogStateC& state) {
    const auto selected = Selected(state);
    std::string name = GetDlgItemText(dialog, kFileDialogNameEdit);
    // An empty field falls back to the selection: a folder opens and nothing more happens, while a
    // file's name is taken as if typed.
    if (name.empty()) {
        if (!selected) {
            return;
        }
        if (selected->second) {
            OpenFolder(dialog, state, state.folder / selected->first);
            return;
        }
        name = selected->first;
    }
    // The field keeps the pattern, and the list is refilled by it until the type changes.
    if (HasWildcard(name)) {
        state.pattern = name;
        FillList(state);
        return;
    }
    fs::path path = PathOf(state, name);
    std::error_code error;
    // A folder's name opens that folder and empties the field, so the next OK does not open it
    // again.
    if (fs::is_directory(path, error)) {
        SetDlgItemText(dialog, kFileDialogNameEdit, "");
        OpenFolder(dialog, state, path);
        return;
    }
    // For example, "notes" with defExt "txt" becomes "notes.txt", while "notes.md" stays as it is.
    // Only the path changes; the field keeps what was typed.
    if (!state.ofn->defExt.empty() && !path.has_extension()) {
        path += "." + state.ofn->defExt;
    }
    if (!PassesChecks(dialog, state, path)) {
        return;
    }
    // `pending` is set only while CDN_FILEOK is sent, so that CDM_GETFILEPATH gives the path with
    // its extension. A non-zero message result from the hook keeps the dialog open.
    if (state.hook != nullptr) {
        OfNotifyC notify{{dialog, 0, CDN_FILEOK}, state.ofn};
        state.pending = path.string();
        const bool refused =
            SendMessage(state.hook, WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&notify)) != 0;
        state.pending.clear();
        if (refused) {
            return;
        }
    }
    // The chosen path is written to `ofn` before EndDialog, so the caller finds it once the dialog
    // returns IDOK.
    state.ofn->file = path.string();
    EndDialog(dialog, IDOK);
}

// A double click or Enter on the list: a folder opens, a file is taken as OK takes it.
void OpenSelected(WindowHandle dialog, FileDialogStateC& state) {
    const auto selected = Selected(state);
    if (!selected) {
        return;
    }
    if (selected->second) {
        OpenFolder(dialog, state, state.folder / selected->first);
        return;
    }
    // The name goes into the field first, because PressOk reads the field; the hook can then also
    // see the name with CDM_GETSPEC.
    SetDlgItemText(dialog, kFileDialogNameEdit, selected->first);
    PressOk(dialog, state);
}

// The list's selection changed: a file's name goes into the name field.
void OnSelectionChange(WindowHandle dialog, FileDialogStateC& state) {
    const auto selected = Selected(state);
    // Selecting a folder leaves the field as it is, but the hook is told about every new
    // selection.
    if (selected && !selected->second) {
        SetDlgItemText(dialog, kFileDialogNameEdit, selected->first);
    }
    Notify(dialog, state, CDN_SELCHANGE);
}

// The CDM_ text replies: lParam holds a std::string* to fill, and the result is its length in
// bytes, or -1 when no string was given.
intptr_t GiveText(intptr_t lParam, const std::string& text) {
    auto* out = reinterpret_cast<std::string*>(lParam);
    if (out == nullptr) {
        return -1;
    }
    *out = text;
    return static_cast<intptr_t>(text.size());
}

WindowHandle MakeHook(WindowHandle dialog, FileDialogStateC& state) {
    // With no hook template, a 1x1 child with no controls is used, so the hook procedure still
    // gets its messages.
    DialogTemplateC empty;
    empty.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    empty.rect = {0, 0, 1, 1};
    const DialogTemplateC& hookTemplate =
        state.ofn->hookTemplate != nullptr ? *state.ofn->hookTemplate : empty;
    DialogTemplateC child = hookTemplate;
    // The child styles are forced onto the hook template too, so the hook becomes a child inside
    // the dialog and never a separate window. Its WM_INITDIALOG gets the OpenFileNameC* as lParam.
    child.style |= WS_CHILD | WS_VISIBLE | DS_CONTROL;
    return CreateDialogIndirectParam(child, dialog, state.ofn->hook,
                                     reinterpret_cast<intptr_t>(state.ofn));
}

// The folder view passes its list's notifications on to the dialog, and its list takes Enter
// (to open the folder selected) before the dialog's default button does.
void MakeFolderView(WindowHandle dialog, FileDialogStateC& state) {
    const WindowHandle view = GetDlgItem(dialog, kFileDialogFolderView);
    // Each shared_ptr holds the procedure that was replaced, so the new lambda can pass every
    // other message on to it.
    auto viewProc = std::make_shared<WindowProc>();
    *viewProc = SetWindowProc(view, [dialog, viewProc](WindowHandle window, uint32_t message,
                                                       uintptr_t wParam, intptr_t lParam) {
        // The list's notifications go to its parent, the folder view. Passing them on to the
        // dialog lets FileDialogProc see them.
        if (message == WM_NOTIFY) {
            return SendMessage(dialog, message, wParam, lParam);
        }
        return (*viewProc)(window, message, wParam, lParam);
    });
    auto listProc = std::make_shared<WindowProc>();
    *listProc = SetWindowProc(state.list, [listProc](WindowHandle window, uint32_t message,
                                                     uintptr_t wParam, intptr_t lParam) {
        const intptr_t result = (*listProc)(window, message, wParam, lParam);
        // Claiming Enter makes the dialog manager give VK_RETURN to the list, which sends
        // NM_RETURN, instead of pressing the default OK button.
        return message == WM_GETDLGCODE && wParam == VK_RETURN ? result | DLGC_WANTALLKEYS : result;
    });
}

bool Init(WindowHandle dialog, FileDialogStateC& state) {
    WindowParamsC list;
    // The list fills the folder view's client area and takes id 1 inside it, which is how
    // FileDialogProc's WM_NOTIFY check finds it as `state.list`.
    list.className = "SysListView32";
    list.parent = GetDlgItem(dialog, kFileDialogFolderView);
    list.id = kFileDialogListView;
    list.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_SINGLESEL;
    list.rect = GetClientRect(list.parent);
    state.list = CreateWindow(list);
    if (state.list == nullptr) {
        return false;
    }
    MakeFolderView(dialog, state);
    for (const FilterC& filter : state.filters) {
        SendDlgItemMessage(dialog, kFileDialogTypeCombo, CB_ADDSTRING, 0,
                           reinterpret_cast<intptr_t>(filter.name.c_str()));
    }
    // An index out of range is reset to 1, so the chooser always shows a type; ActivePatterns
    // still lists every file when there are no filters.
    if (state.ofn->filterIndex < 1 || state.ofn->filterIndex > state.filters.size()) {
        state.ofn->filterIndex = 1;
    }
    SendDlgItemMessage(dialog, kFileDialogTypeCombo, CB_SETCURSEL, state.ofn->filterIndex - 1, 0);
    const fs::path initial(state.ofn->file);
    // An initial wildcard name, such as "*.log", starts out as the list's pattern, and the field
    // shows it too.
    if (HasWildcard(state.ofn->file)) {
        state.pattern = state.ofn->file;
    }
    SetDlgItemText(dialog, kFileDialogNameEdit, initial.filename().string());
    std::error_code error;
    // The folder is the initialDir, or the working folder when that is empty. An absolute initial
    // file with a parent overrides both: "/tmp/a.txt" opens /tmp.
    fs::path folder =
        !state.ofn->initialDir.empty() ? fs::path(state.ofn->initialDir) : fs::current_path(error);
    if (initial.has_parent_path() && initial.is_absolute()) {
        folder = initial.parent_path();
    }
    // The hook is made after all the controls exist, so its WM_INITDIALOG can already work on them
    // with CDM_ messages.
    if ((state.ofn->flags & OFN_ENABLEHOOK) != 0 && state.ofn->hook) {
        state.hook = MakeHook(dialog, state);
        if (state.hook == nullptr) {
            return false;
        }
    }
    // CDN_INITDONE and then CDN_FOLDERCHANGE come after the first listing, so the hook sees a
    // filled dialog.
    OpenFolder(dialog, state, folder, true);
    Notify(dialog, state, CDN_INITDONE);
    Notify(dialog, state, CDN_FOLDERCHANGE);
    return true;
}

intptr_t FileDialogProc(WindowHandle dialog, const std::shared_ptr<FileDialogStateC>& state,
                        uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_INITDIALOG:
            if (!Init(dialog, *state)) {
                DestroyWindow(dialog);
                return 1;
            }
            return 1;
        case WM_COMMAND: {
            // Commands other than OK, Cancel and a type change return 0, so the dialog manager's
            // default handling applies to them.
            const uint32_t id = CommandId(wParam);
            if (id == IDOK) {
                PressOk(dialog, *state);
            } else if (id == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            } else if (id == kFileDialogTypeCombo && CommandCode(wParam) == CBN_SELCHANGE) {
                const intptr_t selection =
                    SendDlgItemMessage(dialog, kFileDialogTypeCombo, CB_GETCURSEL, 0, 0);
                if (selection >= 0) {
                    // The combo counts from 0 and filterIndex counts from 1; clearing a typed
                    // pattern lets the new type's patterns take effect.
                    state->ofn->filterIndex = static_cast<uint32_t>(selection) + 1;
                    state->pattern.clear();
                    FillList(*state);
                    Notify(dialog, *state, CDN_TYPECHANGE);
                }
            } else {
                return 0;
            }
            return 1;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NotifyHeaderC*>(lParam);
            // Only the list's notifications are handled; a WM_NOTIFY from the hook child or any
            // other control is left alone.
            if (header == nullptr || header->windowFrom != state->list) {
                return 0;
            }
            if (header->code == LVN_ITEMCHANGED) {
                const auto* change = reinterpret_cast<const NmListViewC*>(lParam);
                // Reacts only to the change that makes an item selected, not to the change that
                // deselects the previous item.
                if ((change->newState & LVIS_SELECTED) != 0 &&
                    (change->oldState & LVIS_SELECTED) == 0) {
                    OnSelectionChange(dialog, *state);
                }
            } else if (header->code == NM_DBLCLK || header->code == NM_RETURN) {
                OpenSelected(dialog, *state);
            }
            return 1;
        }
        case CDM_GETSPEC:
            SetDialogMessageResult(dialog,
                                   GiveText(lParam, GetDlgItemText(dialog, kFileDialogNameEdit)));
            return 1;
        case CDM_GETFILEPATH:
            // Outside CDN_FILEOK, the path is worked out from the field as it stands, without the
            // default extension.
            SetDialogMessageResult(
                dialog,
                GiveText(
                    lParam,
                    !state->pending.empty()
                        ? state->pending
                        : PathOf(*state, GetDlgItemText(dialog, kFileDialogNameEdit)).string()));
            return 1;
        case CDM_GETFOLDERPATH:
            SetDialogMessageResult(dialog, GiveText(lParam, state->folder.string()));
            return 1;
        case CDM_SETCONTROLTEXT:
            // The message's answer goes through SetDialogMessageResult; the procedure's own return
            // of 1 only marks it as handled.
            SetDialogMessageResult(
                dialog, SetDlgItemText(dialog, static_cast<uint32_t>(wParam),
                                       lParam != 0 ? reinterpret_cast<const char*>(lParam) : "")
                            ? 1
                            : 0);
            return 1;
        case CDM_HIDECONTROL: {
            const WindowHandle control = GetDlgItem(dialog, static_cast<uint32_t>(wParam));
            if (control != nullptr) {
                ShowWindow(control, false);
            }
            SetDialogMessageResult(dialog, control != nullptr ? 1 : 0);
            return 1;
        }
        case CDM_SETDEFEXT:
            state->ofn->defExt = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            SetDialogMessageResult(dialog, 1);
            return 1;
        default:
            return 0;
    }
}

// Every item is made a visible child; only its own styles are added.
DialogItemTemplateC Item(const char* className, uint32_t id, const std::string& text,
                         uint32_t style, RectC rect, uint32_t exStyle = 0) {
    return {className, text, id, WS_CHILD | WS_VISIBLE | style, exStyle, rect};
}

DialogTemplateC FileDialogTemplate(const FileDialogStateC& state) {
    DialogTemplateC dialog;
    dialog.caption = Caption(state);
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialog.rect = {0, 0, 300, 180};
    // The folder view lies exactly over the list's framed place. WS_EX_CONTROLPARENT lets tab
    // moves go into the list inside it.
    dialog.items = {
        Item("Static", kFileDialogFolderLabel, state.save ? "Save in:" : "Look in:", 0,
             {7, 8, 47, 16}),
        Item("Static", kFileDialogFolder, "", SS_LEFTNOWORDWRAP, {50, 8, 293, 16}),
        Item("Static", kFileDialogListPlace, "", SS_BLACKFRAME, {7, 22, 293, 132}),
        Item("Static", kFileDialogFolderView, "", 0, {7, 22, 293, 132}, WS_EX_CONTROLPARENT),
        Item("Static", kFileDialogNameLabel, "File name:", 0, {7, 141, 57, 149}),
        Item("Edit", kFileDialogNameEdit, "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
             {60, 139, 230, 151}),
        Item("Static", kFileDialogTypeLabel, state.save ? "Save as type:" : "Files of type:", 0,
             {7, 159, 57, 167}),
        Item("ComboBox", kFileDialogTypeCombo, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
             {60, 157, 230, 169}),
        Item("Button", IDOK, state.save ? "Save" : "Open", WS_TABSTOP | BS_DEFPUSHBUTTON,
             {240, 138, 293, 152}),
        Item("Button", IDCANCEL, "Cancel", WS_TABSTOP, {240, 156, 293, 170}),
    };
    return dialog;
}

bool Run(OpenFileNameC& ofn, bool save) {
    // The lambda holds the shared state, so the state lives as long as the dialog procedure and
    // not just this call.
    auto state = std::make_shared<FileDialogStateC>();
    state->ofn = &ofn;
    state->save = save;
    state->filters = ParseFilter(ofn.filter);
    const intptr_t result = DialogBoxIndirectParam(
        FileDialogTemplate(*state), ofn.owner,
        [state](WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
            return FileDialogProc(dialog, state, message, wParam, lParam);
        },
        0, kFileDialogTemplateId);
    // Any other result, including a failed dialog or IDCANCEL, counts as nothing chosen.
    return result == IDOK;
}

}  // namespace

bool GetOpenFileName(OpenFileNameC& ofn) {
    return Run(ofn, false);
}

bool GetSaveFileName(OpenFileNameC& ofn) {
    return Run(ofn, true);
}

}  // namespace platform
