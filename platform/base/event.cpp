#include "platform/base/event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

// The descriptor holds 1 exactly while the event is signalled; every change of the state is made
// under the mutex so that the flag and the descriptor agree.

std::unique_ptr<EventC> EventC::Create(ResetMode mode, bool signalled) {
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<EventC> event(new EventC(fd, mode));
    if (signalled) {
        event->Set();
    }
    return event;
}

EventC::EventC(int fd, ResetMode mode) : fd_(fd), mode_(mode) {}

EventC::~EventC() {
    close(fd_);
}

void EventC::Set() {
    MutexLockC lock(mutex_);
    SetLocked();
}

void EventC::Reset() {
    MutexLockC lock(mutex_);
    ResetLocked();
}

bool EventC::TryAcquire() {
    MutexLockC lock(mutex_);
    if (!signalled_) {
        return false;
    }
    if (mode_ == ResetMode::kAuto) {
        ResetLocked();
    }
    return true;
}

void EventC::SetLocked() {
    if (signalled_) {
        return;
    }
    const uint64_t one = 1;
    if (write(fd_, &one, sizeof one) == sizeof one) {
        signalled_ = true;
    }
}

void EventC::ResetLocked() {
    if (!signalled_) {
        return;
    }
    uint64_t value = 0;
    if (read(fd_, &value, sizeof value) == sizeof value) {
        signalled_ = false;
    }
}

}  // namespace platform
