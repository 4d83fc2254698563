// The version of the platform that this process runs on, as the system's version checks read it.
#pragma once

#include <cstdint>

namespace platform {

enum class OsFamily : uint32_t {
    kOther = 0,
    kWin9x = 1,  // the 95, 98 and Me family
    kNt = 2,     // the NT family
};

struct OsVersionC {
    OsFamily family = OsFamily::kNt;
    uint32_t major = 6;
    uint32_t minor = 0;
};

// The stand-in platform presents itself as NT 6.0. The environment variable
// FETCHMERE_OS_VERSION changes that for tests: "MAJOR.MINOR" for the NT family, "9x" for the
// 95 family, "other" for neither. A malformed value gives the default.
OsVersionC GetOsVersion();

}  // namespace platform
