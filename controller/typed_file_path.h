// The path that a file dialog's name field asks for, as the person typed it.
#pragma once

#include <cstddef>
#include <string>

namespace platform {
class FileDialogC;
}  // namespace platform

namespace controller {

// The text of the open dialog's file-name field (the edit, else the combo box, else empty; cut
// after `maxName` characters) in the folder that the dialog shows; a full path typed is taken as
// it is. The dialog's default extension is not added.
std::string GetTypedFilePath(const platform::FileDialogC& dialog, size_t maxName);

}  // namespace controller
