// The save dialog of Save Description File: the file dialog with the default extension "xml",
// the gallery's name and ".xml" as the first name and two file types, "File List (*.xml)"
// (chosen at first) and "Download Description (*.xml)". The chosen path is the folder shown and
// the name as typed (a full path typed stays as it is): the default extension is not added to it.
#pragma once

#include <string>

#include "platform/ui/file_dialog_class.h"

namespace galleries {
class GalleryC;
}  // namespace galleries

namespace controller {

class DescriptionFileDlgC final : public platform::FileDialogC {
public:
    // The first name is the gallery's name with ".xml".
    DescriptionFileDlgC(galleries::GalleryC* gallery, platform::WindowHandle parent);

    // The path chosen; empty until a name is accepted.
    const std::string& GetPath() const { return path_; }
    // Whether "File List (*.xml)" is the type chosen.
    bool IsFileListType() const { return fileListType_; }

protected:
    bool OnInitDialog() override;
    bool OnFileNameOK() override;
    void OnTypeChange() override;

private:
    std::string path_;
    bool fileListType_ = true;
};

// Asks where to save the gallery's description and saves it there as a file list or as a
// download description: asks before replacing a file, and tells the user when the gallery has
// no start page to describe or the file cannot be written (then the dialog opens again).
void SaveGalleryDescription(galleries::GalleryC* gallery, platform::WindowHandle owner);

}  // namespace controller
