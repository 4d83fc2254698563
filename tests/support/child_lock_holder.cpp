/*
 * Runs a forked child process that opens the file at `path`, creating it if needed, and takes a
 * shared flock on it, so the lock is held by a separate process. The child reports over one pipe
 * whether the lock was taken, then blocks reading a second pipe. End closes that pipe's write end
 * to let the child exit, then reaps it.
 */
#include "tests/support/child_lock_holder.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace test_support {

namespace {

// Closes every descriptor from `first` to `last`; nothing when the range is empty.
void CloseRange(int first, int last) {
    if (first <= last) {
        syscall(SYS_close_range, static_cast<unsigned>(first), static_cast<unsigned>(last), 0u);
    }
}

}  // namespace

ChildLockHolderC::ChildLockHolderC(const std::string& path) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(release, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Only calls that are safe after a fork. The locks this process holds stay its own.
        const int keepLow = std::min(ready[1], release[0]);
        const int keepHigh = std::max(ready[1], release[0]);
        CloseRange(STDERR_FILENO + 1, keepLow - 1);
        CloseRange(keepLow + 1, keepHigh - 1);
        // `~0u >> 1` is INT_MAX, so this closes every higher descriptor.
        CloseRange(keepHigh + 1, ~0u >> 1);
        const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
        const char held = fd >= 0 && flock(fd, LOCK_SH) == 0 ? 1 : 0;
        if (write(ready[1], &held, 1) != 1) {
            _exit(1);
        }
        char ignored;
        // Read returns 0 only once the parent closes `release_`, which ends this wait.
        while (read(release[0], &ignored, 1) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char held = 0;
    // If the fork failed or the child exited before writing, this is false.
    holding_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 1;
    close(ready[0]);
}

ChildLockHolderC::~ChildLockHolderC() {
    End();
}

void ChildLockHolderC::End() {
    if (release_ >= 0) {
        close(release_);
        release_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    holding_ = false;
}

}  // namespace test_support
