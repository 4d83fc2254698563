/*
 * Create checks the counts and then fills the initial units through Release. Release and
 * TryAcquire change the descriptor first and count_ only after that change succeeds. Both hold
 * mutex_, so the two counts stay equal.
 */
#include "platform/base/semaphore.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

// The descriptor is a semaphore-mode eventfd whose counter equals `count_`: it polls readable
// while units are free, and each read takes exactly one.

std::unique_ptr<SemaphoreC> SemaphoreC::Create(int32_t initial, int32_t maximum) {
    if (maximum < 1 || initial < 0 || initial > maximum) {
        return nullptr;
    }
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<SemaphoreC> semaphore(new SemaphoreC(fd, maximum));
    // With an initial count of 0, nothing is written. When the release fails, the unique_ptr
    // destroys the semaphore, which closes its descriptor.
    if (initial > 0 && !semaphore->Release(initial)) {
        return nullptr;
    }
    return semaphore;
}

SemaphoreC::SemaphoreC(int fd, int32_t maximum) : fd_(fd), maximum_(maximum) {}

SemaphoreC::~SemaphoreC() {
    close(fd_);
}

bool SemaphoreC::Release(int32_t count, int32_t* previous) {
    MutexLockC lock(mutex_);
    // Subtracting instead of adding avoids overflowing count_ + count. With maximum 5 and count 3,
    // releasing 2 succeeds and releasing 3 fails.
    if (count < 1 || count > maximum_ - count_) {
        return false;
    }
    const uint64_t units = static_cast<uint64_t>(count);
    if (write(fd_, &units, sizeof units) != sizeof units) {
        return false;
    }
    if (previous != nullptr) {
        *previous = count_;
    }
    count_ += count;
    return true;
}

bool SemaphoreC::TryAcquire() {
    MutexLockC lock(mutex_);
    // A count of 0 means the eventfd is 0 too, so the read is skipped rather than left to fail.
    if (count_ == 0) {
        return false;
    }
    uint64_t unit = 0;
    if (read(fd_, &unit, sizeof unit) != sizeof unit) {
        return false;
    }
    --count_;
    return true;
}

}  // namespace platform
