#include "galleries/gallery/gallery_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "galleries/model/gallery_names.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

using galleries::GalleryLockC;
using galleries::kGalleryLockFileName;

namespace {

using gallery_test::FlockId;
using gallery_test::IsFlockHeld;
using gallery_test::IsFlockWaitedFor;

namespace fs = std::filesystem;

// A gallery lock taken on a thread of its own: pending until Acquire has returned.
class WaiterC {
public:
    explicit WaiterC(const std::string& folder)
        : thread_([this, folder] { outcome_ = lock_.Acquire(folder) ? kHeld : kRefused; }) {}
    ~WaiterC() {
        if (thread_.joinable()) {
            thread_.join();
        }
        lock_.Release();
    }

    bool IsPending() const { return outcome_ == kPending; }
    // Waits for Acquire to return: its outcome.
    bool Join() {
        thread_.join();
        return outcome_ == kHeld;
    }

private:
    enum { kPending, kHeld, kRefused };
    GalleryLockC lock_;
    std::atomic<int> outcome_{kPending};
    std::thread thread_;
};

// A link in the lock file's place, to a file or to a name where none is, is never followed:
// the lock is refused, and nothing is made or locked where the link leads.
TEST(GalleryLockTest, ALinkInTheLockFilesPlaceIsNotFollowed) {
    test_support::ScratchDirC scratch;
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "to a file" : "to no file");
        const std::string folder = scratch.File(targetExists ? "to-file" : "to-none");
        fs::create_directory(folder);
        const std::string target = scratch.File(targetExists ? "theirs.txt" : "missing.txt");
        if (targetExists) {
            scratch.Write("theirs.txt", "theirs");
        }
        fs::create_symlink(target, folder + "/" + kGalleryLockFileName);
        GalleryLockC lock;
        EXPECT_FALSE(lock.Acquire(folder));
        EXPECT_EQ(fs::exists(target), targetExists);
        if (targetExists) {
            EXPECT_FALSE(IsFlockHeld(target));
        }
        lock.Release();
    }
}

// A writer that waits for the gallery lock while the gallery is deleted (its lock file with it),
// and maybe made again by another writer, never holds the lock beside that writer: the lock it
// takes is that of the file at the lock file's path.
TEST(GalleryLockTest, AWaiterADeletionAndARecreationNeverGiveTwoHolders) {
    enum class AfterC { kMadeAgain, kLockFileGone, kFolderGone };
    const struct {
        const char* name;
        AfterC after;
    } cases[] = {
        {"MadeAgain", AfterC::kMadeAgain},
        {"LockFileGone", AfterC::kLockFileGone},
        {"FolderGone", AfterC::kFolderGone},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const test_support::ScratchDirC scratch;
        const std::string folder = scratch.File("Gallery");
        const std::string path = folder + "/" + kGalleryLockFileName;
        fs::create_directories(folder);
        GalleryLockC deleter;
        ASSERT_TRUE(deleter.Acquire(folder));
        const std::string deleted = FlockId(path);
        WaiterC waiter(folder);
        ASSERT_TRUE(test_support::WaitUntil([&] { return IsFlockWaitedFor(deleted); }));

        fs::remove(path);
        GalleryLockC maker;
        if (test.after == AfterC::kMadeAgain) {
            ASSERT_TRUE(maker.Acquire(folder));
        } else if (test.after == AfterC::kFolderGone) {
            fs::remove(folder);
        }
        deleter.Release();

        if (test.after == AfterC::kMadeAgain) {
            // The waiter now waits for the lock of the new file, which the maker holds.
            const std::string made = FlockId(path);
            ASSERT_TRUE(test_support::WaitUntil(
                [&] { return !waiter.IsPending() || IsFlockWaitedFor(made); }));
            EXPECT_TRUE(waiter.IsPending());
            maker.Release();
        }
        if (test.after == AfterC::kFolderGone) {
            EXPECT_FALSE(waiter.Join());
            EXPECT_FALSE(fs::exists(folder));
        } else {
            EXPECT_TRUE(waiter.Join());
            EXPECT_TRUE(IsFlockHeld(path));
        }
    }
}

}  // namespace
