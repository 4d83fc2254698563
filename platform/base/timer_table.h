// The timers of one message queue. Not locked: the queue guards it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/message.h"
#include "platform/base/timers.h"

namespace platform {

class TimerTableC {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Adds the timer (window, id), or replaces the one of that key; it is first due one interval
    // after `now`.
    void Set(WindowHandle window, uintptr_t id, uint32_t intervalMs, TimerProc proc, TimePoint now);
    bool Kill(WindowHandle window, uintptr_t id);
    void KillWindow(WindowHandle window);
    void Clear() { timers_.clear(); }

    // The message of the timer that has been due longest at `now`, if any; with `reset` that
    // timer is next due one interval after `now`.
    std::optional<MessageC> TakeDue(TimePoint now, bool reset);
    // When the next timer is due; none without timers.
    std::optional<TimePoint> NextDue() const;
    // Whether the timer exists, and its procedure (null when it has none).
    bool FindProc(WindowHandle window, uintptr_t id, TimerProc* proc) const;

private:
    struct TimerC {
        WindowHandle window;
        uintptr_t id;
        std::chrono::milliseconds interval;
        TimerProc proc;
        TimePoint due;
    };

    std::vector<TimerC>::iterator Find(WindowHandle window, uintptr_t id);

    std::vector<TimerC> timers_;
};

}  // namespace platform
