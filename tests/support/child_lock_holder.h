// A lock held by another process, as a live owner holds it: one that runs in another PID
// namespace, say, whose id this process cannot see.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

class ChildLockHolderC {
public:
    // Forks a child that opens the file at `path` (making it when missing) and holds a shared
    // flock on it until the holder goes. The child holds none of this process's other files.
    explicit ChildLockHolderC(const std::string& path);
    // Ends the child, which gives the lock up, and reaps it.
    ~ChildLockHolderC();
    ChildLockHolderC(const ChildLockHolderC&) = delete;
    ChildLockHolderC& operator=(const ChildLockHolderC&) = delete;

    // The child holds the lock.
    bool IsHolding() const { return holding_; }
    // Ends the child now.
    void End();

private:
    pid_t pid_ = -1;
    int release_ = -1;  // the child holds the lock until this closes
    bool holding_ = false;
};

}  // namespace test_support
