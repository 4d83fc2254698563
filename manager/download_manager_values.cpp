#include "manager/download_manager_values.h"

#include "platform/base/mutex.h"

namespace manager {

namespace {

struct ValuesC {
    platform::MutexC mutex;
    std::string modulePath FM_GUARDED_BY(mutex);
    std::string registryKey FM_GUARDED_BY(mutex);
};

// An object of the library, not of the heap: the plug-in library that holds it may be unloaded
// when its last browser window closes, and loaded again.
ValuesC& Values() {
    static ValuesC values;
    return values;
}

}  // namespace

void SetDownloadManagerModulePath(const std::string& path) {
    ValuesC& values = Values();
    platform::MutexLockC lock(values.mutex);
    if (values.modulePath.empty()) {
        values.modulePath = path;
    }
}

void SetDownloadManagerRegistryKey(const std::string& keyPath) {
    ValuesC& values = Values();
    platform::MutexLockC lock(values.mutex);
    if (values.registryKey.empty()) {
        values.registryKey = keyPath;
    }
}

std::string GetDownloadManagerModulePath() {
    ValuesC& values = Values();
    platform::MutexLockC lock(values.mutex);
    return values.modulePath;
}

std::string GetDownloadManagerRegistryKey() {
    ValuesC& values = Values();
    platform::MutexLockC lock(values.mutex);
    return values.registryKey;
}

}  // namespace manager
