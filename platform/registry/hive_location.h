// Where the hives of the registry live on disk.
//
// HKEY_CURRENT_USER: "hkcu.sqlite" in the user's configuration folder, which is
// $FETCHMERE_USER_DIR when that is set and not empty, else $XDG_CONFIG_HOME/fetchmere when
// XDG_CONFIG_HOME is an absolute path, else ~/.config/fetchmere.
// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT: "hklm.sqlite" and "hkcr.sqlite" in
// $FETCHMERE_MACHINE_DIR when that is set and not empty, else in /var/lib/fetchmere.
//
// The variables are read again every time a predefined root is used, so a process (a test,
// for example) may point them at another folder at any time: the next operation through a
// predefined root uses the hive file in the new folder, while handles opened before keep the
// file they were opened in. Folders are created when a hive is first opened in them.
#pragma once

#include <string>

namespace platform {

enum class RegHive {
    kClassesRoot,
    kCurrentUser,
    kLocalMachine,
};

// The path of the hive's database file; empty when no folder can be found (no home folder).
std::string GetHiveFilePath(RegHive hive);

}  // namespace platform
