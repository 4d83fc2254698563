// fetchmere-keys: the product's keys for the package's install and uninstall scripts.
//   fetchmere-keys install FOLDER     writes the keys of the product in FOLDER
//   fetchmere-keys remove FOLDER      removes the keys that name FOLDER
//   fetchmere-keys installed          prints the folder of the installed product
//   fetchmere-keys registered FOLDER  tells whether the registered host library is FOLDER's
//   fetchmere-keys gone FOLDER        tells whether the install in FOLDER is gone
// Exit code 0 when done (for "installed": a product is installed; for "registered": it is
// FOLDER's; for "gone": it is gone), 1 when the registry refused or the answer is no, 2 for a
// bad command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "setup/package/product_keys.h"

namespace {

bool Is(const char* argument, const char* command) {
    return std::strcmp(argument, command) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && Is(argv[1], "installed")) {
        const std::string folder = setup::GetInstalledFolder();
        if (folder.empty()) {
            return 1;
        }
        std::printf("%s\n", folder.c_str());
        return 0;
    }
    if (argc == 3 && argv[2][0] == '/') {
        if (Is(argv[1], "install")) {
            return setup::WriteProductKeys(argv[2]) ? 0 : 1;
        }
        if (Is(argv[1], "remove")) {
            return setup::RemoveProductKeys(argv[2]) ? 0 : 1;
        }
        if (Is(argv[1], "registered")) {
            return setup::IsHostRegisteredFrom(argv[2]) ? 0 : 1;
        }
        if (Is(argv[1], "gone")) {
            return setup::IsInstallGone(argv[2]) ? 0 : 1;
        }
    }
    std::fprintf(stderr,
                 "usage: fetchmere-keys install|remove|registered|gone FOLDER, fetchmere-keys "
                 "installed\n");
    return 2;
}
