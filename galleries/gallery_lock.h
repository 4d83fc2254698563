// The lock that serialises reading, changing and writing one gallery's description file across
// processes and across the galleries of one process: an exclusive advisory lock (flock) on the
// lock file in the gallery folder, waited for without a time limit.
#pragma once

#include <string>

class GalleryLockC {
public:
    GalleryLockC() = default;
    ~GalleryLockC();
    GalleryLockC(const GalleryLockC&) = delete;
    GalleryLockC& operator=(const GalleryLockC&) = delete;

    // Takes the lock of the gallery folder; a call while this object holds it only counts. When
    // there is no folder, or the lock file can be neither created nor opened (logged), the call
    // counts all the same and locks nothing.
    void Acquire(const std::string& folder);
    // Undoes one Acquire; the last one gives the lock up.
    void Release();

private:
    int fd_ = -1;
    int depth_ = 0;
};

// Holds a gallery lock for a scope.
class GalleryLockHoldC {
public:
    GalleryLockHoldC(GalleryLockC* lock, const std::string& folder) : lock_(lock) {
        lock_->Acquire(folder);
    }
    ~GalleryLockHoldC() { lock_->Release(); }
    GalleryLockHoldC(const GalleryLockHoldC&) = delete;
    GalleryLockHoldC& operator=(const GalleryLockHoldC&) = delete;

private:
    GalleryLockC* lock_;
};
