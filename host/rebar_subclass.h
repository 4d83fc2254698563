// The toolbars' subclass of the band's rebar: one subclass per rebar whatever the number of
// toolbars in it, each toolbar's handler asked in turn; the rebar gets back the procedure
// that the subclass replaced when the last toolbar leaves. A rebar is hooked, unhooked and runs
// its handlers on its own thread (the user-interface thread of its browser window); the windows
// of several threads may hook their rebars at the same time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/window_handle.h"

namespace host {

// Takes a message of the rebar (true, with its result) or leaves it to the next.
using RebarHandlerF =
    std::function<bool(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result)>;

void HookRebar(platform::WindowHandle rebar, const void* owner, RebarHandlerF handler);
void UnhookRebar(platform::WindowHandle rebar, const void* owner);

}  // namespace host
