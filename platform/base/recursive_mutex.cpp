/*
 * A recursive mutex whose free state is an eventfd counter of 1. A thread's first acquire reads
 * the counter to 0, so pollers see the mutex as taken. Its last Unlock writes the 1 back. Owner
 * and depth sit beside the counter under mutex_.
 */
#include "platform/base/recursive_mutex.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/base/thread_info.h"

namespace platform {

std::unique_ptr<RecursiveMutexC> RecursiveMutexC::Create() {
    const int fd = eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<RecursiveMutexC>(new RecursiveMutexC(fd));
}

RecursiveMutexC::RecursiveMutexC(int fd) : fd_(fd) {}

RecursiveMutexC::~RecursiveMutexC() {
    close(fd_);
}

bool RecursiveMutexC::TryAcquire() {
    const uint32_t self = GetCurrentThreadId();
    MutexLockC lock(mutex_);
    // A nested acquire by the owner only raises the depth; the counter stays at 0.
    if (owner_ == self) {
        ++depth_;
        return true;
    }
    if (owner_ != 0) {
        return false;
    }
    uint64_t value = 0;
    // Takes the counter from 1 to 0. When the read fails, owner and depth are left untouched.
    if (read(fd_, &value, sizeof value) != sizeof value) {
        return false;
    }
    owner_ = self;
    depth_ = 1;
    return true;
}

bool RecursiveMutexC::Unlock() {
    MutexLockC lock(mutex_);
    if (owner_ != GetCurrentThreadId()) {
        return false;
    }
    // Only the Unlock that matches the first acquire frees the mutex; earlier ones just lower the
    // depth.
    if (--depth_ > 0) {
        return true;
    }
    owner_ = 0;
    const uint64_t one = 1;
    return write(fd_, &one, sizeof one) == sizeof one;
}

}  // namespace platform
