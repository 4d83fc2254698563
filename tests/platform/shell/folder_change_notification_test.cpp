/*
 * Tests FolderChangeNotificationC, which watches the names in one folder. Creating, deleting,
 * renaming and moving entries in or out must signal it; content, permission and time changes,
 * changes in a sub-folder, and changes beside the folder must not. Whether it is signalled is read
 * by polling its descriptor without waiting. TryAcquire takes the signal without clearing it, and
 * FindNextChange re-arms: it clears what a wait already took, but keeps changes that came later or
 * were never taken.
 */
#include "platform/shell/folder_change_notification.h"

#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/shell/last_error.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FolderChangeNotificationC;

// Change records are queued by the call that made the change, so a poll without waiting tells
// whether a change was noticed.
bool IsSignalled(const FolderChangeNotificationC& notification) {
    // poll returns 1 only when this one descriptor is readable; a timeout of 0 makes it return at
    // once.
    pollfd entry{notification.GetPollFd(), POLLIN, 0};
    return poll(&entry, 1, 0) == 1;
}

// What a wait does with a signalled notification, followed by the re-arm.
void TakeAndRearm(FolderChangeNotificationC& notification) {
    // A failed ASSERT here returns only from the helper; the failure is still recorded under the
    // caller's SCOPED_TRACE.
    ASSERT_TRUE(notification.TryAcquire());
    ASSERT_TRUE(notification.FindNextChange());
}

// A watched folder with a file and a sub-folder in it, and an unwatched folder beside it.
class FolderChangeNotification : public ::testing::Test {
protected:
    void SetUp() override {
        // Created before the notification, so these files do not signal it.
        dir_.Write("watched/file.txt", "content");
        dir_.Write("watched/sub/inner.txt", "inner");
        dir_.Write("outside/away.txt", "away");
        notification_ = FolderChangeNotificationC::Create(watched_);
        ASSERT_NE(nullptr, notification_);
        // A fresh notification must start unsignalled, or every test below would misread.
        ASSERT_FALSE(IsSignalled(*notification_));
    }

    test_support::ScratchDirC dir_;
    // Declared after dir_, so dir_ is already built when these paths are made from it.
    const fs::path watched_ = dir_.Path() / "watched";
    const fs::path outside_ = dir_.Path() / "outside";
    std::unique_ptr<FolderChangeNotificationC> notification_;
};

TEST_F(FolderChangeNotification, NameChangesSignal) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"create", [&] { std::ofstream(watched_ / "new.txt") << "x"; }},
        {"delete", [&] { fs::remove(watched_ / "new.txt"); }},
        {"rename", [&] { fs::rename(watched_ / "file.txt", watched_ / "renamed.txt"); }},
        {"move in", [&] { fs::rename(outside_ / "away.txt", watched_ / "away.txt"); }},
        {"move out", [&] { fs::rename(watched_ / "away.txt", outside_ / "away.txt"); }},
    };
    // The cases run in order and depend on each other: "delete" removes the file "create" made,
    // and "move out" returns the file "move in" brought. Re-arming each time makes every case
    // start unsignalled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(IsSignalled(*notification_));
        TakeAndRearm(*notification_);
        EXPECT_FALSE(IsSignalled(*notification_));
    }
}

TEST_F(FolderChangeNotification, ContentAndSubFolderChangesDoNotSignal) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"write", [&] { std::ofstream(watched_ / "file.txt") << "changed"; }},
        {"append", [&] { std::ofstream(watched_ / "file.txt", std::ios::app) << "more"; }},
        {"permissions", [&] { fs::permissions(watched_ / "file.txt", fs::perms::owner_read); }},
        {"write time", [&] { fs::last_write_time(watched_ / "file.txt", {}); }},
        {"create in sub-folder", [&] { std::ofstream(watched_ / "sub/new.txt") << "x"; }},
        {"delete in sub-folder", [&] { fs::remove(watched_ / "sub/inner.txt"); }},
        {"create beside", [&] { std::ofstream(outside_ / "new.txt") << "x"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_FALSE(IsSignalled(*notification_));
        // With no change noticed, TryAcquire must fail as well.
        EXPECT_FALSE(notification_->TryAcquire());
    }
}

TEST_F(FolderChangeNotification, StaysSignalledUntilRearmed) {
    std::ofstream(watched_ / "new.txt") << "x";
    ASSERT_TRUE(notification_->TryAcquire());
    // Taking the signal does not clear it, so a second TryAcquire succeeds until the re-arm.
    EXPECT_TRUE(IsSignalled(*notification_));
    EXPECT_TRUE(notification_->TryAcquire());
    EXPECT_TRUE(IsSignalled(*notification_));
    ASSERT_TRUE(notification_->FindNextChange());
    EXPECT_FALSE(IsSignalled(*notification_));
}

TEST_F(FolderChangeNotification, RearmKeepsChangesMadeAfterTheWait) {
    std::ofstream(watched_ / "first.txt") << "x";
    ASSERT_TRUE(notification_->TryAcquire());
    // This change comes after the wait took the signal, so the re-arm must keep it pending.
    std::ofstream(watched_ / "second.txt") << "x";  // after the wait, before the re-arm
    ASSERT_TRUE(notification_->FindNextChange());
    EXPECT_TRUE(IsSignalled(*notification_));
    TakeAndRearm(*notification_);
    EXPECT_FALSE(IsSignalled(*notification_));
}

TEST_F(FolderChangeNotification, RearmWithoutAWaitLosesNothing) {
    std::ofstream(watched_ / "new.txt") << "x";
    // Re-arming with no wait before it must not drop the change not yet taken.
    ASSERT_TRUE(notification_->FindNextChange());
    EXPECT_TRUE(IsSignalled(*notification_));
}

TEST(FolderChangeNotificationCreate, RefusesWhatIsNoFolder) {
    const test_support::ScratchDirC dir;
    // Create returns null and sets the error: ENOENT for a missing path, ENOTDIR for a file.
    EXPECT_EQ(nullptr, FolderChangeNotificationC::Create(dir.File("missing")));
    EXPECT_EQ(ENOENT, platform::GetLastShellError());
    EXPECT_EQ(nullptr, FolderChangeNotificationC::Create(dir.Write("file", "")));
    EXPECT_EQ(ENOTDIR, platform::GetLastShellError());
}

}  // namespace
