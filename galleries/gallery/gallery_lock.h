// The lock that serialises reading, changing and writing one gallery's description file across
// processes and across the galleries of one process: an exclusive advisory lock (flock) on the
// lock file in the gallery folder, waited for without a time limit.
#pragma once

#include <string>

namespace galleries {

class GalleryLockC {
public:
    GalleryLockC() = default;
    ~GalleryLockC();
    GalleryLockC(const GalleryLockC&) = delete;
    GalleryLockC& operator=(const GalleryLockC&) = delete;

    // Takes the lock of the gallery folder; a call while this object holds it only counts and
    // gives the outcome of the first. True when the lock is held, and when there is no folder
    // (nothing to lock); false, logged, when the lock file can be neither created nor opened or
    // the lock not taken. Every call counts, whatever its outcome. The lock held is always that
    // of the file at the lock file's path: when the file that was waited for left the path
    // meanwhile (its gallery deleted, and maybe made again), that one is let go and the file at
    // the path now is locked instead, or none when the folder is gone too (false).
    bool Acquire(const std::string& folder);
    // Undoes one Acquire; the last one gives the lock up.
    void Release();

private:
    int fd_ = -1;
    int depth_ = 0;
    bool held_ = false;
};

// Holds a gallery lock for a scope.
class GalleryLockHoldC {
public:
    GalleryLockHoldC(GalleryLockC* lock, const std::string& folder)
        : lock_(lock), held_(lock_->Acquire(folder)) {}
    ~GalleryLockHoldC() { lock_->Release(); }
    GalleryLockHoldC(const GalleryLockHoldC&) = delete;
    GalleryLockHoldC& operator=(const GalleryLockHoldC&) = delete;

    // The outcome of Acquire: a change must not go on without the lock.
    bool IsHeld() const { return held_; }

private:
    GalleryLockC* lock_;
    bool held_;
};

}  // namespace galleries
