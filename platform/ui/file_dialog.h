// The file dialog: a modal dialog that lets a person choose a file to open or a path to save
// to, in the explorer style with a hook child. It shows the current folder's sub-folders and the
// files that the chosen type's patterns match (entries whose names start with "." are not
// shown), a file-name field, a type chooser, and OK and Cancel. It is answered by the process's
// UI agent like any modal dialog (its template id is kFileDialogTemplateId); the default agent
// cancels it.
//
// Its controls, by id: 1091 the folder label ("Look in:"), 1137 the current folder, 1120 the
// place of the list, 1121 the folder view, whose child 1 is the list view (list_view.h) of the
// entries (a folder's item has the value 1, a file's 0), 1089 the file-name label, 1152 the
// file-name field, 1090 the type label, 1136 the type chooser (a "ComboBox" with one entry per
// filter), 1 OK ("Open" or "Save") and 2 Cancel.
//
// The hook child is a dialog inside it (DS_CONTROL, id 0) with the application's procedure; it
// gets WM_INITDIALOG (lParam: the OpenFileNameC*) and the notifications below as WM_NOTIFY with
// an OfNotifyC whose header comes from the file dialog's window. It works on the file dialog's
// window (its parent) with the CDM_ messages, and refuses a name at CDN_FILEOK by setting a
// non-zero message result (SetDialogMessageResult on the hook child).
//
// OK (the button, Enter): with an empty file name, the selected folder is opened (or the
// selected file taken); a name with * or ? becomes the list's pattern; a folder's name opens it;
// any other name is taken relative to the current folder (an absolute path as it is), gets the
// default extension when it has none, and must pass the checks the flags ask for (a message box
// tells the person what is wrong) and the hook's CDN_FILEOK. Then the dialog ends with the path.
// The default extension goes into that path only (CDM_GETFILEPATH at CDN_FILEOK, the path the
// dialog ends with): the file-name field keeps the name as it was typed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/window_messages.h"

namespace platform {

constexpr uint32_t kFileDialogTemplateId = 1536;

// Control ids of the file dialog.
constexpr uint32_t kFileDialogFolderLabel = 1091;
constexpr uint32_t kFileDialogFolder = 1137;
constexpr uint32_t kFileDialogListPlace = 1120;
constexpr uint32_t kFileDialogFolderView = 1121;
constexpr uint32_t kFileDialogListView = 1;  // inside the folder view
constexpr uint32_t kFileDialogNameLabel = 1089;
constexpr uint32_t kFileDialogNameEdit = 1152;
constexpr uint32_t kFileDialogNameCombo = 1148;  // none in this platform's dialog
constexpr uint32_t kFileDialogTypeLabel = 1090;
constexpr uint32_t kFileDialogTypeCombo = 1136;

constexpr uint32_t OFN_READONLY = 0x00000001;
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr uint32_t OFN_NOCHANGEDIR = 0x00000008;
constexpr uint32_t OFN_ENABLEHOOK = 0x00000020;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;
constexpr uint32_t OFN_EXPLORER = 0x00080000;

struct OpenFileNameC {
    WindowHandle owner = nullptr;
    // Pairs of a shown name and its patterns (separated by ";"), all separated by "|", as
    // "Option File (*.xml)|*.xml|All Files (*.*)|*.*|"; empty: every file.
    std::string filter;
    uint32_t filterIndex = 1;  // the type chosen, from 1; set to the type in use at the end
    std::string file;          // in: the initial name or pattern; out: the chosen path
    std::string initialDir;    // empty: the process's working folder
    std::string title;         // empty: "Open" or "Save As"
    std::string defExt;        // added, after a ".", to a name without an extension
    uint32_t flags = 0;
    DialogProc hook;  // the hook child's procedure (with OFN_ENABLEHOOK)
    const DialogTemplateC* hookTemplate = nullptr;  // its controls; none: an empty hook child
    intptr_t customData = 0;
};

// The notifications to the hook child (WM_NOTIFY codes).
constexpr uint32_t CDN_INITDONE = static_cast<uint32_t>(-601);
constexpr uint32_t CDN_SELCHANGE = static_cast<uint32_t>(-602);
constexpr uint32_t CDN_FOLDERCHANGE = static_cast<uint32_t>(-603);
constexpr uint32_t CDN_FILEOK = static_cast<uint32_t>(-606);
constexpr uint32_t CDN_TYPECHANGE = static_cast<uint32_t>(-607);

struct OfNotifyC {
    NotifyHeaderC header;
    OpenFileNameC* ofn = nullptr;
};

// Messages to the file dialog's window. The ones that give a text take a std::string* in lParam
// and give its length in bytes, -1 when there is none. CDM_GETSPEC: the file-name field;
// CDM_GETFILEPATH: the path that the name gives in the current folder (at CDN_FILEOK the path
// asked for); CDM_GETFOLDERPATH: the
// current folder; CDM_SETCONTROLTEXT (wParam: the control id, lParam: a NUL-terminated text);
// CDM_HIDECONTROL (wParam: the control id); CDM_SETDEFEXT (lParam: the extension). The last
// three give non-zero when they worked.
constexpr uint32_t CDM_GETSPEC = WM_USER + 100;
constexpr uint32_t CDM_GETFILEPATH = WM_USER + 101;
constexpr uint32_t CDM_GETFOLDERPATH = WM_USER + 102;
constexpr uint32_t CDM_SETCONTROLTEXT = WM_USER + 104;
constexpr uint32_t CDM_HIDECONTROL = WM_USER + 105;
constexpr uint32_t CDM_SETDEFEXT = WM_USER + 106;

// Run the dialog; true when the person chose a path (then in `ofn.file`), false when it was
// cancelled or could not be shown.
bool GetOpenFileName(OpenFileNameC& ofn);
bool GetSaveFileName(OpenFileNameC& ofn);

}  // namespace platform
