#include "host/rebar_subclass.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/ui/window.h"

namespace {

struct RebarHookC {
    platform::WindowProc replaced;
    std::vector<std::pair<const void*, RebarHandlerF>> handlers;
};

std::map<platform::WindowHandle, RebarHookC>& Hooks() {
    static std::map<platform::WindowHandle, RebarHookC> hooks;
    return hooks;
}

intptr_t HookProc(platform::WindowHandle rebar, uint32_t message, uintptr_t wParam,
                  intptr_t lParam) {
    const auto found = Hooks().find(rebar);
    if (found == Hooks().end()) {
        return platform::DefWindowProc(rebar, message, wParam, lParam);
    }
    // Copies: a handler may unhook while it runs.
    const auto handlers = found->second.handlers;
    const platform::WindowProc replaced = found->second.replaced;
    for (const auto& [owner, handler] : handlers) {
        intptr_t result = 0;
        if (handler(message, wParam, lParam, &result)) {
            return result;
        }
    }
    if (message == platform::WM_NCDESTROY) {
        Hooks().erase(rebar);
    }
    return replaced(rebar, message, wParam, lParam);
}

}  // namespace

void HookRebar(platform::WindowHandle rebar, const void* owner, RebarHandlerF handler) {
    auto found = Hooks().find(rebar);
    if (found == Hooks().end()) {
        RebarHookC hook;
        hook.replaced = platform::SetWindowProc(rebar, HookProc);
        if (!hook.replaced) {
            return;
        }
        found = Hooks().emplace(rebar, std::move(hook)).first;
    }
    found->second.handlers.emplace_back(owner, std::move(handler));
}

void UnhookRebar(platform::WindowHandle rebar, const void* owner) {
    const auto found = Hooks().find(rebar);
    if (found == Hooks().end()) {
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
        Hooks().erase(found);
    }
}
