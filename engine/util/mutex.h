// A process-local mutex that the owning thread may take again, and its scoped lock.
#pragma once

#include <mutex>

class MutexC {
public:
    MutexC() = default;
    MutexC(const MutexC&) = delete;
    MutexC& operator=(const MutexC&) = delete;

    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Waits for the mutex with no time limit (and handles no messages meanwhile); releases it when
// it goes.
class MutexLockC {
public:
    explicit MutexLockC(MutexC& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~MutexLockC() { mutex_.Unlock(); }
    MutexLockC(const MutexLockC&) = delete;
    MutexLockC& operator=(const MutexLockC&) = delete;

private:
    MutexC& mutex_;
};
