// The class of the Windows version that the platform presents, which chooses protected mode,
// the HTTP client's user-agent text and the setup's steps.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/base/os_version.h"

namespace engine {

// The classes by their numbers.
enum class WindowsVersionClass : uint32_t {
    kUnknown = 0,   // neither family below
    k95Family = 1,  // 95, 98, Me
    kNtOther = 2,   // NT of any version not listed below (NT 4, or a major version above 6)
    kNt50 = 3,
    kNt51 = 4,  // NT 5.1 and 5.2
    kNt6 = 5,
};

WindowsVersionClass ClassifyWindowsVersion(const platform::OsVersionC& version);

// Asks `query` for the version at the first call and keeps its class; kUnknown is not kept, so
// the next call asks again.
class WindowsVersionCacheC {
public:
    using QueryFn = platform::OsVersionC (*)();
    explicit WindowsVersionCacheC(QueryFn query) : query_(query) {}

    WindowsVersionClass GetClass();

private:
    QueryFn query_;
    std::atomic<WindowsVersionClass> kept_{WindowsVersionClass::kUnknown};
};

// The class of the platform's version (platform::GetOsVersion), kept for the whole process.
WindowsVersionClass GetWindowsVersionClass();

}  // namespace engine
