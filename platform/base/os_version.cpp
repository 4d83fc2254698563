/*
 * Reads the platform version from FETCHMERE_OS_VERSION and falls back to OsVersionC's defaults
 * when the variable is unset or its text is not understood.
 */
#include "platform/base/os_version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

OsVersionC GetOsVersion() {
    OsVersionC version;
    const char* text = std::getenv("FETCHMERE_OS_VERSION");
    if (text == nullptr) {
        return version;
    }
    if (std::strcmp(text, "9x") == 0) {
        return OsVersionC{OsFamily::kWin9x, 4, 10};
    }
    if (std::strcmp(text, "other") == 0) {
        return OsVersionC{OsFamily::kOther, 0, 0};
    }
    unsigned major = 0;
    unsigned minor = 0;
    char rest = 0;
    // The trailing %c catches any text after the minor number: "6.1" fills 2 fields and gives NT
    // 6.1, while "6.1x" fills 3 and "6" fills 1, so both give the default.
    if (std::sscanf(text, "%u.%u%c", &major, &minor, &rest) == 2) {
        return OsVersionC{OsFamily::kNt, major, minor};
    }
    return version;
}

}  // namespace platform
