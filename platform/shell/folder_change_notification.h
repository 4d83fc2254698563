// Notification of changed file names in one folder.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/base/waitable.h"

namespace platform {

// Watches one folder, not its sub-folders, for names that appear, vanish or change: a file or
// folder created, deleted, moved in or out, or renamed. Changing a file's content does not
// count. The object is signalled from the first change on and stays signalled until
// FindNextChange re-arms it; changes that a wait has not yet seen are never lost.
class FolderChangeNotificationC : public WaitableI {
public:
    // Starts watching `folder`. Null when it cannot be watched (missing, not a folder, the
    // system's limit of watches reached); GetLastShellError tells why.
    static std::unique_ptr<FolderChangeNotificationC> Create(const std::string& folder);

    // Stops watching.
    ~FolderChangeNotificationC() override;
    FolderChangeNotificationC(const FolderChangeNotificationC&) = delete;
    FolderChangeNotificationC& operator=(const FolderChangeNotificationC&) = delete;

    // Re-arms the notification: forgets the changes that the last wait on it saw (TryAcquire).
    // Changes made since that wait keep it signalled. False when the changes could not be read.
    bool FindNextChange();

    int GetPollFd() const override { return fd_; }
    // True while changes are pending; marks them as seen by this wait. Not consumed.
    bool TryAcquire() override;

private:
    explicit FolderChangeNotificationC(int fd) : fd_(fd) {}

    int fd_;
    size_t seen_ = 0;  // bytes of pending change records that a wait has seen
};

}  // namespace platform
