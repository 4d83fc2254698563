/*
 * Maps the platform's OS family and version numbers to a WindowsVersionClass. The first known
 * class is cached in an atomic held by one function-local static cache per process.
 */
#include "engine/util/windows_version.h"

namespace engine {

WindowsVersionClass ClassifyWindowsVersion(const platform::OsVersionC& version) {
    switch (version.family) {
        case platform::OsFamily::kWin9x:
            return WindowsVersionClass::k95Family;
        case platform::OsFamily::kNt:
            if (version.major == 6) {
                return WindowsVersionClass::kNt6;
            }
            if (version.major == 5) {
                // Version 5.0 gives kNt50; any minor above 0, such as 5.2, gives kNt51.
                return version.minor > 0 ? WindowsVersionClass::kNt51 : WindowsVersionClass::kNt50;
            }
            return WindowsVersionClass::kNtOther;
        case platform::OsFamily::kOther:
            break;
    }
    return WindowsVersionClass::kUnknown;
}

WindowsVersionClass WindowsVersionCacheC::GetClass() {
    // Two threads making the first call together may both query and store.
    const WindowsVersionClass kept = kept_.load();
    if (kept != WindowsVersionClass::kUnknown) {
        return kept;
    }
    const WindowsVersionClass found = ClassifyWindowsVersion(query_());
    if (found != WindowsVersionClass::kUnknown) {
        kept_.store(found);
    }
    return found;
}

WindowsVersionClass GetWindowsVersionClass() {
    static WindowsVersionCacheC cache(platform::GetOsVersion);
    return cache.GetClass();
}

}  // namespace engine
