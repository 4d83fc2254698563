// fetchmere-keys install|remove FOLDER: writes or removes the product's keys
// for the package's install and uninstall scripts. Exit code 0 when done, 1 when the registry
// refused, 2 for a bad command line.
#include <cstdio>
#include <cstring>

#include "setup/package/product_keys.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "install") == 0 && argv[2][0] == '/') {
        return setup::WriteProductKeys(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "remove") == 0 && argv[2][0] == '/') {
        return setup::RemoveProductKeys(argv[2]) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: fetchmere-keys install|remove FOLDER\n");
    return 2;
}
