/*
 * Keeps the process-wide registry of window classes: a mutex-guarded map from name to starting
 * procedure, ordered with strcasecmp so lookups and duplicate checks ignore ASCII case. The public
 * entry points call RegisterStandardClasses first, so the standard classes are in place before any
 * user registration or lookup.
 */
#include "platform/ui/window_classes.h"

#include <strings.h>

#include <map>
#include <mutex>

#include "platform/ui/standard_classes.h"

namespace platform {

namespace {

// "Button" and "BUTTON" are equivalent keys, so registering one blocks the other.
struct NoCaseLessC {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

struct ClassRegistryC {
    std::mutex mutex;
    std::map<std::string, WindowProc, NoCaseLessC> classes;
};

ClassRegistryC& Registry() {
    // Never freed, so it stays usable during static destruction.
    static ClassRegistryC* registry = new ClassRegistryC;
    return *registry;
}

}  // namespace

bool AddWindowClass(const std::string& className, WindowProc proc) {
    if (className.empty() || !proc) {
        return false;
    }
    ClassRegistryC& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // emplace leaves the map unchanged when an equal name exists, and .second is then false.
    return registry.classes.emplace(className, std::move(proc)).second;
}

bool RegisterWindowClass(const std::string& className, WindowProc proc) {
    RegisterStandardClasses();
    return AddWindowClass(className, std::move(proc));
}

WindowProc FindWindowClassProc(const std::string& className) {
    RegisterStandardClasses();
    ClassRegistryC& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.classes.find(className);
    // Returns a copy, so the caller runs the procedure without holding the lock.
    return found != registry.classes.end() ? found->second : WindowProc();
}

bool EqualNoCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

}  // namespace platform
