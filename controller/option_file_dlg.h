// The file dialog of option files: always of the save kind (also when it loads), with the
// default extension "xml", the default name "Options.xml", the filter "Option File (*.xml)", its
// own title and OK text. The chosen path is the folder shown and the name as typed (a full path
// typed stays as it is): the default extension is not added to it.
#pragma once

#include <string>

#include "platform/ui/file_dialog_class.h"

namespace controller {

class OptionFileDlgC final : public platform::FileDialogC {
public:
    OptionFileDlgC(platform::WindowHandle owner, std::string title, std::string okText);

    // The path chosen when the dialog ended with OK.
    const std::string& GetPath() const { return path_; }

protected:
    bool OnInitDialog() override;
    bool OnFileNameOK() override;

private:
    const std::string title_;
    const std::string okText_;
    std::string path_;
};

}  // namespace controller
