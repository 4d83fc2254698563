// The Recycle Bin: the freedesktop Trash in the user's data folder.
#pragma once

#include <string>

namespace platform {

// Moves a file or a folder (with everything in it) into $XDG_DATA_HOME/Trash (default
// ~/.local/share/Trash) under a name not yet used there, and records where it came from and
// when in the matching "info/NAME.trashinfo". Works across file systems by copying. The Trash
// itself and the folders that hold it are refused (EINVAL). Sets the thread's shell error.
bool MoveToTrash(const std::string& path);

}  // namespace platform
