// The "Save Options" and "Load Options" dialogs of an option set.

#include <strings.h>
#include <unistd.h>

#include "controller/modal_ui_scope.h"
#include "controller/option_dialogs.h"
#include "controller/option_set.h"
#include "platform/shell/file_operations.h"
#include "platform/ui/dialog_messages.h"

namespace controller {

namespace {

// The suggested file name is cut to this many characters before it reaches the save dialog.
constexpr size_t kMaxPath = 260;
constexpr char kSaveTitle[] = "Save Options";
constexpr char kLoadTitle[] = "Load Options";

// The path with ".xml" appended unless its file name ends in ".xml" in any letter case after at
// least one more character.
std::string WithXmlExtension(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name needs at least five characters, so a file named just ".xml" still gets the
    // extension: ".xml" becomes ".xml.xml", while "a.XML" stays as it is.
    if (name.size() < 5 || strcasecmp(name.c_str() + name.size() - 4, ".xml") != 0) {
        return path + ".xml";
    }
    return path;
}

// The module of this code, whose resources the dialogs use.
platform::ModuleHandle OwnModule() {
    // The address of a function in this code identifies the module that holds it.
    return platform::GetModuleHandleFromAddress(reinterpret_cast<const void*>(&OwnModule));
}

}  // namespace

void OptionSetC::SaveAsFile(platform::WebBrowserI* browser, platform::WindowHandle owner,
                            const std::string& folder, const std::string& fileName) {
    // The scope lasts through every dialog and message of the loop below.
    const ModalUiScope scope(owner, OwnModule(), nullptr);
    OptionDialogsI& dialogs = GetOptionDialogs();
    std::string name = fileName.substr(0, kMaxPath);
    for (;;) {
        std::string chosen;
        if (!dialogs.ChooseOptionFile(owner, kSaveTitle, "&Save", folder, &name, &chosen)) {
            return;
        }
        const std::string path = WithXmlExtension(chosen);
        // Declining to replace the file reopens the dialog rather than ending the save.
        if (platform::PathExists(path) &&
            dialogs.ShowMessage(owner, "Do you want to replace the existing file?", kSaveTitle,
                                platform::MB_YESNO) != platform::IDYES) {
            continue;
        }
        // Page values are read into memory only once a target is settled, and they stay in memory
        // even if the write then fails.
        if (browser != nullptr) {
            for (const auto& entry : binders_) {
                entry.second->ReadFromPage(browser);
            }
        }
        if (SaveXml(path)) {
            return;
        }
        // After a failed write, the dialog opens again so another path can be chosen.
        dialogs.ShowMessage(owner, "Error saving options file.", kSaveTitle, platform::MB_OK);
    }
}

void OptionSetC::LoadFromFile(platform::WebBrowserI* browser, platform::WindowHandle owner,
                              const std::string& folder) {
    const ModalUiScope scope(owner, OwnModule(), nullptr);
    OptionDialogsI& dialogs = GetOptionDialogs();
    for (;;) {
        // Each round starts again from the default name.
        std::string name = "Options.xml";
        std::string path;
        if (!dialogs.ChooseOptionFile(owner, kLoadTitle, "&Load", folder, &name, &path)) {
            return;
        }
        // Checked before LoadXml so that an unreadable file gets its own message instead of the
        // invalid-file one.
        if (access(path.c_str(), R_OK) != 0) {
            dialogs.ShowMessage(owner, "Unable to access file.", kLoadTitle, platform::MB_OK);
            continue;
        }
        const OptionFileLoad loaded = LoadXml(path);
        // A failed load reads nothing, so the page is left alone and the user chooses again.
        if (loaded == OptionFileLoad::kFailed) {
            dialogs.ShowMessage(owner, "The file is not a valid options file.", kLoadTitle,
                                platform::MB_OK);
            continue;
        }
        if (browser != nullptr) {
            WritePage(browser);
        }
        // What could be read is shown; the user hears that the rest of the file was not.
        dialogs.ShowMessage(owner,
                            loaded == OptionFileLoad::kLoaded
                                ? "Options loaded successfully."
                                : "The file is not a valid options file.",
                            kLoadTitle, platform::MB_OK);
        return;
    }
}

}  // namespace controller
