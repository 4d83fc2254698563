// The user's special folders, after the XDG base directories and user folders.
#pragma once

#include <string>

namespace platform {

enum class SpecialFolder {
    kPictures,       // XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures
    kDocuments,      // XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents
    kAppData,        // $XDG_DATA_HOME, else ~/.local/share
    kLocalAppData,   // the same folder: nothing roams on this platform
    kInternetCache,  // $XDG_CACHE_HOME, else ~/.cache
};

// The folder's path, without a trailing "/". True only when the folder exists, after creating
// it with its missing parents when `create` is set. The home folder is $HOME, else the user's
// entry in the password database; environment values that are not absolute paths are ignored.
bool GetSpecialFolderPath(SpecialFolder folder, bool create, std::string* path);

// The same path whether the folder exists or not, for a caller that makes it only when it puts
// something there; empty when the home folder is not known.
std::string FindSpecialFolderPath(SpecialFolder folder);

}  // namespace platform
