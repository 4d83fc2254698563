/*
 * Maps each hive to its database file path and reads the environment again on every call. The user
 * hive goes in an overriding folder or under the configuration base folder. The machine hives go
 * in an overriding folder or in a fixed default.
 */
#include "platform/registry/hive_location.h"

#include <cstdlib>

#include "platform/base/user_folders.h"

namespace platform {
namespace {

// The value of an environment variable, empty when it is not set.
std::string GetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string GetUserFolder() {
    const std::string user_dir = GetEnv("FETCHMERE_USER_DIR");
    if (!user_dir.empty()) {
        return user_dir;
    }
    const std::string config = GetXdgBaseFolder(XdgBaseFolder::kConfig);
    // An empty base folder stays empty, so GetHiveFilePath reports that no folder exists rather
    // than building a path at the file system root.
    return config.empty() ? config : config + "/fetchmere";
}

std::string GetMachineFolder() {
    const std::string machine_dir = GetEnv("FETCHMERE_MACHINE_DIR");
    return machine_dir.empty() ? std::string("/var/lib/fetchmere") : machine_dir;
}

}  // namespace

std::string GetHiveFilePath(RegHive hive) {
    switch (hive) {
        case RegHive::kCurrentUser: {
            const std::string folder = GetUserFolder();
            return folder.empty() ? folder : folder + "/hkcu.sqlite";
        }
        case RegHive::kLocalMachine:
            return GetMachineFolder() + "/hklm.sqlite";
        case RegHive::kClassesRoot:
            return GetMachineFolder() + "/hkcr.sqlite";
    }
    // Reached only for a value outside the enumerators.
    return std::string();
}

}  // namespace platform
