#include "host/rebar_subclass.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/mutex.h"
#include "platform/ui/window.h"

namespace host {

namespace {

struct RebarHookC {
    platform::WindowProc replaced;
    std::vector<std::pair<const void*, RebarHandlerF>> handlers;
};

// The hooked rebars of every browser window's thread. A thread hooks its own rebars and their
// procedure runs on it, but the windows' threads share the table: its lock is held only while
// the table is read or changed, never while a handler or a replaced procedure runs.
struct HookTableC {
    platform::MutexC mutex;
    std::map<platform::WindowHandle, RebarHookC> hooks FM_GUARDED_BY(mutex);
};

HookTableC& Table() {
    static HookTableC table;
    return table;
}

intptr_t HookProc(platform::WindowHandle rebar, uint32_t message, uintptr_t wParam,
                  intptr_t lParam) {
    HookTableC& table = Table();
    // A copy: a handler may unhook while it runs.
    std::optional<RebarHookC> hook;
    {
        platform::MutexLockC lock(table.mutex);
        if (const auto found = table.hooks.find(rebar); found != table.hooks.end()) {
            hook = found->second;
        }
    }
    if (!hook) {
        return platform::DefWindowProc(rebar, message, wParam, lParam);
    }
    for (const auto& [owner, handler] : hook->handlers) {
        intptr_t result = 0;
        if (handler(message, wParam, lParam, &result)) {
            return result;
        }
    }
    if (message == platform::WM_NCDESTROY) {
        platform::MutexLockC lock(table.mutex);
        table.hooks.erase(rebar);
    }
    return hook->replaced(rebar, message, wParam, lParam);
}

}  // namespace

void HookRebar(platform::WindowHandle rebar, const void* owner, RebarHandlerF handler) {
    HookTableC& table = Table();
    platform::MutexLockC lock(table.mutex);
    auto found = table.hooks.find(rebar);
    if (found == table.hooks.end()) {
        RebarHookC hook;
        hook.replaced = platform::SetWindowProc(rebar, HookProc);
        if (!hook.replaced) {
            return;
        }
        found = table.hooks.emplace(rebar, std::move(hook)).first;
    }
    found->second.handlers.emplace_back(owner, std::move(handler));
}

void UnhookRebar(platform::WindowHandle rebar, const void* owner) {
    HookTableC& table = Table();
    platform::MutexLockC lock(table.mutex);
    const auto found = table.hooks.find(rebar);
    if (found == table.hooks.end()) {
        return;
    }
    auto& handlers = found->second.handlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [owner](const auto& entry) { return entry.first == owner; }),
                   handlers.end());
    if (handlers.empty()) {
        if (platform::IsWindow(rebar)) {
            platform::SetWindowProc(rebar, found->second.replaced);
        }
        table.hooks.erase(found);
    }
}

}  // namespace host
