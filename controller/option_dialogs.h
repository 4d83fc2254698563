// The questions that the options framework puts to the user: message boxes, the option file
// dialog, the list editor and the folder chooser. One object per process answers them; the
// default one shows message boxes, the option file dialog of the window framework, the plug-in's
// list editor and its folder chooser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/window_handle.h"

namespace controller {

class OptionDialogsI {
public:
    virtual ~OptionDialogsI() = default;

    // A message box on the owner with the text, the caption and the type bits (MB_...); gives
    // the id of the button chosen.
    virtual int ShowMessage(platform::WindowHandle owner, const std::string& text,
                            const std::string& caption, uint32_t type) = 0;

    // The option file dialog ("Option File (*.xml)", default name "Options.xml") with its title
    // and OK text, opened in `folder` (none when empty) with `name` in its name field. True when
    // it ends with OK; then `path` is the folder shown followed by the name as typed, and `name`
    // the name typed.
    virtual bool ChooseOptionFile(platform::WindowHandle owner, const std::string& title,
                                  const std::string& okText, const std::string& folder,
                                  std::string* name, std::string* path) = 0;

    // The list editor with its title and prompt (its own texts when empty), refusing entries
    // with any of the forbidden characters; true when it ends with OK, with `list` edited.
    virtual bool EditList(platform::WindowHandle owner, const std::string& title,
                          const std::string& prompt, const std::string& forbidden,
                          std::vector<std::string>* list) = 0;

    // The folder chooser opened in `initialFolder`; the folder selected, empty when cancelled.
    virtual std::string ChooseFolder(platform::WindowHandle owner,
                                     const std::string& initialFolder) = 0;
};

// The object of the process; the default until another is installed. Installing none puts the
// default back. The object installed must outlive its use.
void SetOptionDialogs(OptionDialogsI* dialogs);
OptionDialogsI& GetOptionDialogs();

}  // namespace controller
