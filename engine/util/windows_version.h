// The class of the Windows version that the platform presents, which chooses protected mode,
// the HTTP client's user-agent text and the setup's steps.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/base/os_version.h"

// 0: neither family below; 1: the 95 family (95, 98, Me); 2: NT of any version not listed
// below (NT 4, or a major version above 6); 3: NT 5.0; 4: NT 5.1 and 5.2; 5: NT 6.
uint32_t ClassifyWindowsVersion(const platform::OsVersionC& version);

// Asks `query` for the version at the first call and keeps its class; class 0 is not kept, so
// the next call asks again.
class WindowsVersionCacheC {
public:
    using QueryFn = platform::OsVersionC (*)();
    explicit WindowsVersionCacheC(QueryFn query) : query_(query) {}

    uint32_t GetClass();

private:
    QueryFn query_;
    std::atomic<uint32_t> kept_{0};
};

// The class of the platform's version (platform::GetOsVersion), kept for the whole process.
uint32_t GetWindowsVersionClass();
