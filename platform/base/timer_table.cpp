/*
 * Keeps one queue's timers in an unordered vector keyed by window and id, each with its interval
 * and next due time. Set and Kill find entries by that key, while TakeDue and NextDue scan the
 * whole vector for the earliest due time, so every operation is linear in the number of timers.
 * Callers pass in the current time, so the table reads the clock only for the message's tick
 * count.
 */
#include "platform/base/timer_table.h"

#include <algorithm>

#include "platform/base/thread_info.h"

namespace platform {

void TimerTableC::Set(WindowHandle window, uintptr_t id, uint32_t intervalMs, TimerProc proc,
                      TimePoint now) {
    // An interval below the minimum is raised to it: a request of 0 or 3 becomes 10 ms, so a reset
    // timer is never due again at the same instant.
    const std::chrono::milliseconds interval(std::max(intervalMs, kMinimumTimerIntervalMs));
    const TimerC timer{window, id, interval, proc, now + interval};
    auto found = Find(window, id);
    if (found != timers_.end()) {
        *found = timer;
    } else {
        timers_.push_back(timer);
    }
}

bool TimerTableC::Kill(WindowHandle window, uintptr_t id) {
    auto found = Find(window, id);
    if (found == timers_.end()) {
        return false;
    }
    timers_.erase(found);
    return true;
}

void TimerTableC::KillWindow(WindowHandle window) {
    std::erase_if(timers_, [window](const TimerC& timer) { return timer.window == window; });
}

std::optional<MessageC> TimerTableC::TakeDue(TimePoint now, bool reset) {
    // Of timers due at the same time, the one earliest in the vector wins, since min_element keeps
    // the first minimum.
    auto earliest =
        std::min_element(timers_.begin(), timers_.end(),
                         [](const TimerC& a, const TimerC& b) { return a.due < b.due; });
    // A timer whose due time equals `now` already counts as due.
    if (earliest == timers_.end() || earliest->due > now) {
        return std::nullopt;
    }
    // Without `reset` the timer keeps its due time, so the next call returns the same timer again.
    if (reset) {
        earliest->due = now + earliest->interval;
    }
    return MessageC{earliest->window, WM_TIMER, earliest->id, 0, GetTickCount()};
}

std::optional<TimerTableC::TimePoint> TimerTableC::NextDue() const {
    std::optional<TimePoint> next;
    for (const TimerC& timer : timers_) {
        if (!next || timer.due < *next) {
            next = timer.due;
        }
    }
    return next;
}

bool TimerTableC::FindProc(WindowHandle window, uintptr_t id, TimerProc* proc) const {
    for (const TimerC& timer : timers_) {
        if (timer.window == window && timer.id == id) {
            *proc = timer.proc;
            return true;
        }
    }
    return false;
}

std::vector<TimerTableC::TimerC>::iterator TimerTableC::Find(WindowHandle window, uintptr_t id) {
    return std::find_if(timers_.begin(), timers_.end(), [&](const TimerC& timer) {
        return timer.window == window && timer.id == id;
    });
}

}  // namespace platform
