// Lets a held MutexC go for a scope and takes it back at the scope's end: for a function that
// needs the mutex held and waits for something else in between (a poll, a callback), while its
// caller's MutexLockC keeps holding the mutex around it.
#pragma once

#include "platform/base/mutex.h"

namespace platform {

class FM_SCOPED_CAPABILITY MutexUnlockC {
public:
    explicit MutexUnlockC(MutexC& mutex) FM_RELEASE(mutex) : mutex_(mutex) { mutex_.Unlock(); }
    ~MutexUnlockC() FM_RELEASE() { mutex_.Lock(); }
    MutexUnlockC(const MutexUnlockC&) = delete;
    MutexUnlockC& operator=(const MutexUnlockC&) = delete;

private:
    MutexC& mutex_;
};

}  // namespace platform
