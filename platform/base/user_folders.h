// The user's home folder and the XDG base folders below it.
#pragma once

#include <string>

namespace platform {

enum class XdgBaseFolder {
    kConfig,  // $XDG_CONFIG_HOME, else ~/.config
    kData,    // $XDG_DATA_HOME, else ~/.local/share
    kCache,   // $XDG_CACHE_HOME, else ~/.cache
};

// $HOME when it is an absolute path, else the home folder of the user's account entry; without
// trailing "/". Empty when neither is known.
std::string GetHomeFolder();

// The base folder: the variable's value when it is an absolute path (other values are ignored,
// as the XDG rules say), else the default below the home folder; without trailing "/". Empty
// when the variable is unusable and the home folder is unknown. The folder may not exist.
std::string GetXdgBaseFolder(XdgBaseFolder which);

// Removes trailing "/" characters, keeping a lone "/".
std::string WithoutTrailingSlashes(std::string path);

}  // namespace platform
