/*
 * ClassifyWindowsVersion maps a family and a major.minor version to a class. 9x goes to k95Family,
 * and NT 5.0, 5.1 to 5.2, and 6.x get classes of their own. Other NT versions go to kNtOther and
 * any other family to kUnknown. WindowsVersionCacheC queries again while the answer is kUnknown
 * and keeps the first other class for good.
 */
#include "engine/util/windows_version.h"

#include <gtest/gtest.h>

namespace engine {

namespace {

using platform::OsFamily;
using platform::OsVersionC;

TEST(WindowsVersionClass, ClassifiesEachFamilyAndVersion) {
    struct Case {
        OsVersionC version;
        WindowsVersionClass expected;
    } cases[] = {
        {{OsFamily::kWin9x, 4, 10}, WindowsVersionClass::k95Family},  // Windows 98
        {{OsFamily::kNt, 4, 0}, WindowsVersionClass::kNtOther},
        {{OsFamily::kNt, 7, 0}, WindowsVersionClass::kNtOther},
        {{OsFamily::kNt, 5, 0}, WindowsVersionClass::kNt50},  // Windows 2000
        {{OsFamily::kNt, 5, 1}, WindowsVersionClass::kNt51},  // Windows XP
        {{OsFamily::kNt, 5, 2}, WindowsVersionClass::kNt51},
        {{OsFamily::kNt, 6, 0}, WindowsVersionClass::kNt6},  // Vista
        {{OsFamily::kNt, 6, 1}, WindowsVersionClass::kNt6},
        {{OsFamily::kOther, 6, 0}, WindowsVersionClass::kUnknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ClassifyWindowsVersion(c.version))
            << static_cast<int>(c.version.family) << " " << c.version.major << "."
            << c.version.minor;
    }
}

OsVersionC g_version;
int g_queries = 0;

// Counts calls so the test can see when the cache asks the platform again.
OsVersionC QueryVersion() {
    ++g_queries;
    return g_version;
}

TEST(WindowsVersionClass, KeepsTheFirstClassButNotClassZero) {
    g_queries = 0;
    g_version = {OsFamily::kOther, 0, 0};
    WindowsVersionCacheC cache(QueryVersion);
    EXPECT_EQ(WindowsVersionClass::kUnknown, cache.GetClass());
    EXPECT_EQ(WindowsVersionClass::kUnknown, cache.GetClass());
    // kUnknown is not kept: each of the two calls queried the version.
    EXPECT_EQ(2, g_queries);

    g_version = {OsFamily::kNt, 5, 1};
    EXPECT_EQ(WindowsVersionClass::kNt51, cache.GetClass());
    g_version = {OsFamily::kNt, 6, 0};
    EXPECT_EQ(WindowsVersionClass::kNt51, cache.GetClass());
    // Once kNt51 is cached, the change to 6.0 is never seen and no further query happens.
    EXPECT_EQ(3, g_queries);
}

TEST(WindowsVersionClass, ProcessValueComesFromThePlatform) {
    EXPECT_EQ(ClassifyWindowsVersion(platform::GetOsVersion()), GetWindowsVersionClass());
}

}  // namespace

}  // namespace engine
