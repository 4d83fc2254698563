// Locks that say their owner lives. A process that owns a folder or a scratch file holds an
// flock on a file made with it for as long as it owns it, and the kernel drops the lock when the
// process ends, however it ends and in whatever PID namespace it runs. A sweep of what ended
// processes left takes the lock itself, without waiting, and deletes only while it holds it: an
// entry whose lock it cannot take has a live owner and stays. The process id that such names
// carry decides nothing.
//
// A folder's lock file lies in the folder (kOwnerLockFileName); a scratch file is its own lock
// file. Owners hold a folder's lock shared, so that two processes that name a folder alike (the
// same process id in two PID namespaces) both keep it; a sweep holds it exclusively. An owner
// waits for its lock only while a sweep holds it, which is never long; a sweep never waits.
// The descriptors are closed on exec, so a program that a process starts holds none of its
// locks.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The lock file in an owned folder. The product names no other file with a ":".
inline constexpr char kOwnerLockFileName[] = ".fetchmere:owner";

class OwnerLockC {
public:
    OwnerLockC() = default;
    ~OwnerLockC();
    OwnerLockC(OwnerLockC&& other) noexcept;
    OwnerLockC& operator=(OwnerLockC&& other) noexcept;
    OwnerLockC(const OwnerLockC&) = delete;
    OwnerLockC& operator=(const OwnerLockC&) = delete;

    bool IsHeld() const { return fd_ >= 0; }
    // Gives the lock up; nothing when none is held.
    void Release();

    // The owner's hold on `folder`, which `make` makes when missing (true when it made it or
    // something stands there already: whether that is a folder is for the hold to find out,
    // without following a link, and a sweep may remove it right after `make` looked). Its lock
    // file is made or opened and held shared. A folder that a sweep removed meanwhile is made
    // and held again. Not held (errno set) when the folder cannot be made, is no folder (a link
    // is none), or its lock file cannot be made or held.
    static OwnerLockC HoldFolder(const std::string& folder, const std::function<bool()>& make);
    // The writer's hold on the scratch file at `path` that it has just made and has open as
    // `fd`, kept (closing `fd` does not end it) until the writer has put the file in place or
    // removed it. Not held when a sweep took the file between its making and the hold (errno
    // ENOENT): the writer then makes another.
    static OwnerLockC HoldFile(int fd, const std::string& path);

    // A sweep's hold on `folder` when no owner holds it. The lock file is made when the folder
    // has none (its owner ended before it held it). Not held when an owner holds it or when
    // `folder` is no folder.
    static OwnerLockC TakeAbandonedFolder(const std::string& folder);
    // A sweep's hold on the scratch file at `path` when no writer holds it. Not held when a
    // writer holds it or when `path` is no regular file.
    static OwnerLockC TakeAbandonedFile(const std::string& path);

    // The held lock is still the lock file of `folder`: no sweep has removed it.
    bool HoldsFolder(const std::string& folder) const;
    // For a folder held by this lock, whose other entries the holder has deleted: removes the
    // lock file and then the folder, unless anything else is left in it, and gives the lock up.
    // False when the folder stays.
    bool RemoveFolderAndRelease(const std::string& folder);

private:
    explicit OwnerLockC(int fd) : fd_(fd) {}

    int fd_ = -1;
};

// Holds `folder` for the rest of the process's life (OwnerLockC::HoldFolder), one hold for the
// whole process whichever of its modules asks. A hold whose folder was removed meanwhile is
// taken again. True when the process holds it; false when it cannot, or has ended it
// (EndFolderHeldForLife).
bool HoldFolderForLife(const std::string& folder, const std::function<bool()>& make);
// Runs `make`, which makes an entry in `folder`, when the process holds the folder for life,
// and before any EndFolderHeldForLife of it: its result, or false (ECANCELED) without running
// it when the process does not hold the folder. Makings in one folder run side by side.
bool MakeInFolderHeldForLife(const std::string& folder, const std::function<bool()>& make);
// At the process's end: gives up its life-long hold on `folder` for good, once every
// MakeInFolderHeldForLife of it under way has returned; no entry is made in it afterwards and it
// is not held again. False when the process did not hold it.
bool EndFolderHeldForLife(const std::string& folder);

}  // namespace platform
