#include "platform/shell/folder_change_notification.h"

#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/shell/last_error.h"

namespace platform {

namespace {

// Names that appear, vanish or change; content and attribute changes are left out.
constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

}  // namespace

std::unique_ptr<FolderChangeNotificationC> FolderChangeNotificationC::Create(
    const std::string& folder) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        SetLastShellError(errno);
        return nullptr;
    }
    if (inotify_add_watch(fd, folder.c_str(), kNameChanges) < 0) {
        SetLastShellError(errno);
        close(fd);
        return nullptr;
    }
    SetLastShellError(0);
    return std::unique_ptr<FolderChangeNotificationC>(new FolderChangeNotificationC(fd));
}

FolderChangeNotificationC::~FolderChangeNotificationC() {
    close(fd_);
}

bool FolderChangeNotificationC::TryAcquire() {
    int pending = 0;
    if (ioctl(fd_, FIONREAD, &pending) != 0 || pending <= 0) {
        return false;
    }
    seen_ = static_cast<size_t>(pending);
    return true;
}

bool FolderChangeNotificationC::FindNextChange() {
    // The records are read whole, oldest first, so reading exactly the bytes that the wait saw
    // takes those changes and leaves the later ones pending.
    std::vector<char> records(seen_);
    size_t taken = 0;
    while (taken < seen_) {
        const ssize_t got = read(fd_, records.data(), seen_ - taken);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            SetLastShellError(got < 0 ? errno : EIO);
            return false;
        }
        taken += static_cast<size_t>(got);
    }
    seen_ = 0;
    SetLastShellError(0);
    return true;
}

}  // namespace platform
