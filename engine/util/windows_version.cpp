#include "engine/util/windows_version.h"

uint32_t ClassifyWindowsVersion(const platform::OsVersionC& version) {
    switch (version.family) {
        case platform::OsFamily::kWin9x:
            return 1;
        case platform::OsFamily::kNt:
            if (version.major == 6) {
                return 5;
            }
            if (version.major == 5) {
                return version.minor > 0 ? 4 : 3;
            }
            return 2;
        case platform::OsFamily::kOther:
            break;
    }
    return 0;
}

uint32_t WindowsVersionCacheC::GetClass() {
    uint32_t kept = kept_.load();
    if (kept != 0) {
        return kept;
    }
    uint32_t found = ClassifyWindowsVersion(query_());
    if (found != 0) {
        kept_.store(found);
    }
    return found;
}

uint32_t GetWindowsVersionClass() {
    static WindowsVersionCacheC cache(platform::GetOsVersion);
    return cache.GetClass();
}
