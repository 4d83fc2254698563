// Timers of a thread or of a window. A timer makes a WM_TIMER message only while its thread takes
// messages (GetMessage, PeekMessage), after its posted messages, and at most one at a time: ticks
// missed while the thread was busy are not made up.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"

namespace platform {

// Called by DispatchMessage for a timer that has one, in place of the window procedure.
using TimerProc = void (*)(WindowHandle window, uint32_t message, uintptr_t timerId,
                           uint32_t tickCount);

// Intervals below this many milliseconds are raised to it.
constexpr uint32_t kMinimumTimerIntervalMs = 10;

// Without a window: a new timer of the calling thread; `id` is not used and the result is the new
// timer's id. With a window: the timer `id` of that window (replacing one of the same id), which
// fires on the window's thread; the result is `id`, or 0 when `id` is 0. Gives 0 on failure (no
// such window, no queue).
uintptr_t SetTimer(WindowHandle window, uintptr_t id, uint32_t intervalMs, TimerProc proc);

// Stops a timer: a window's timer, or (without a window) a timer of the calling thread. False
// when there is no such timer.
bool KillTimer(WindowHandle window, uintptr_t id);

// Stops every timer of a window (done when the window is destroyed).
void KillWindowTimers(WindowHandle window);

}  // namespace platform
