/*
 * Chooses the temporary folder from TMPDIR or "/tmp" and strips trailing slashes.
 */
#include "platform/base/temp_path.h"

#include <cstdlib>

namespace platform {

std::string GetTempPath() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
    // The size check keeps "/" itself: "/tmp//" becomes "/tmp".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace platform
