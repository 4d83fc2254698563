#include "platform/base/owner_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/child_lock_holder.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using test_support::ChildLockHolderC;
using test_support::ReadFile;

class OwnerLockTest : public testing::Test {
protected:
    // A folder that its owner made and holds no lock in.
    std::string Folder(const std::string& name) const {
        fs::create_directory(scratch_.File(name));
        return scratch_.File(name);
    }
    static std::string LockFileOf(const std::string& folder) {
        return folder + "/" + kOwnerLockFileName;
    }

    test_support::ScratchDirC scratch_;
};

// A sweep takes a folder or a scratch file only when no other process holds it, whatever its
// name says of its maker; what it cannot take stays as it is.
TEST_F(OwnerLockTest, ASweepTakesOnlyWhatNoLiveProcessHolds) {
    const struct {
        const char* name;
        bool folder;
        bool held;
    } cases[] = {
        {"folder held by another process", true, true},
        {"folder that nobody holds", true, false},
        {"scratch file held by another process", false, true},
        {"scratch file that nobody holds", false, false},
    };
    int number = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string entry = scratch_.File("entry" + std::to_string(number++));
        std::string lockFile = entry;
        if (test.folder) {
            fs::create_directory(entry);
            lockFile = LockFileOf(entry);
        } else {
            scratch_.Write(fs::path(entry).filename().string(), "scratch");
        }
        std::optional<ChildLockHolderC> holder;
        if (test.held) {
            holder.emplace(lockFile);
            ASSERT_TRUE(holder->IsHolding());
        }
        const OwnerLockC taken = test.folder ? OwnerLockC::TakeAbandonedFolder(entry)
                                             : OwnerLockC::TakeAbandonedFile(entry);
        EXPECT_EQ(taken.IsHeld(), !test.held);
        EXPECT_TRUE(fs::exists(entry));
        if (!test.folder) {
            EXPECT_EQ(ReadFile(entry), "scratch");
        }
    }
}

TEST_F(OwnerLockTest, WhatTheLiveHolderGivesUpIsTakenThen) {
    const std::string folder = Folder("owned");
    ChildLockHolderC holder(LockFileOf(folder));
    ASSERT_TRUE(holder.IsHolding());
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFolder(folder).IsHeld());
    holder.End();
    EXPECT_TRUE(OwnerLockC::TakeAbandonedFolder(folder).IsHeld());
}

// Neither side takes a link for what it leads to, nor anything but a folder or a regular file.
TEST_F(OwnerLockTest, ALinkIsNeverTakenForWhatItLeadsTo) {
    const std::string folder = Folder("real");
    const std::string file = scratch_.Write("real.tmp", "x");
    fs::create_directory_symlink(folder, scratch_.File("folder-link"));
    fs::create_symlink(file, scratch_.File("file-link"));
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFolder(scratch_.File("folder-link")).IsHeld());
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFile(scratch_.File("file-link")).IsHeld());
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFolder(file).IsHeld());
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFile(folder).IsHeld());
    EXPECT_FALSE(
        OwnerLockC::HoldFolder(scratch_.File("folder-link"), [] { return true; }).IsHeld());
    EXPECT_FALSE(fs::exists(LockFileOf(folder)));
    EXPECT_EQ(ReadFile(file), "x");
}

// The owner's hold keeps every sweep out, also one of its own process; the owner's end lets
// them in.
TEST_F(OwnerLockTest, AnOwnersHoldKeepsSweepsOutUntilItEnds) {
    const std::string folder = scratch_.File("mine");
    int made = 0;
    OwnerLockC hold = OwnerLockC::HoldFolder(folder, [&] {
        ++made;
        return fs::create_directory(folder) || fs::is_directory(folder);
    });
    ASSERT_TRUE(hold.IsHeld());
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(hold.HoldsFolder(folder));
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFolder(folder).IsHeld());
    // A second owner of the same name (the same process id in another PID namespace) holds it
    // too.
    EXPECT_TRUE(OwnerLockC::HoldFolder(folder, [] { return true; }).IsHeld());

    const std::string scratch = scratch_.File("mine/copy.tmp");
    const int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    OwnerLockC writer = OwnerLockC::HoldFile(fd, scratch);
    close(fd);  // the hold outlives the writer's descriptor
    ASSERT_TRUE(writer.IsHeld());
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFile(scratch).IsHeld());
    writer.Release();
    EXPECT_TRUE(OwnerLockC::TakeAbandonedFile(scratch).IsHeld());

    hold.Release();
    EXPECT_TRUE(OwnerLockC::TakeAbandonedFolder(folder).IsHeld());
}

// A sweep removes a held folder only once nothing but the lock file is left in it, and never
// one whose lock file is no longer the one it holds.
TEST_F(OwnerLockTest, ASweptFolderGoesOnlyWhenNothingElseIsLeftInIt) {
    const std::string folder = Folder("left");
    scratch_.Write("left/notes.txt", "keep");
    OwnerLockC sweep = OwnerLockC::TakeAbandonedFolder(folder);
    ASSERT_TRUE(sweep.IsHeld());
    EXPECT_FALSE(sweep.RemoveFolderAndRelease(folder));
    EXPECT_FALSE(sweep.IsHeld());
    EXPECT_EQ(ReadFile(folder + "/notes.txt"), "keep");
    EXPECT_TRUE(fs::exists(LockFileOf(folder)));

    fs::remove(folder + "/notes.txt");
    sweep = OwnerLockC::TakeAbandonedFolder(folder);
    ASSERT_TRUE(sweep.IsHeld());
    EXPECT_TRUE(sweep.RemoveFolderAndRelease(folder));
    EXPECT_FALSE(fs::exists(folder));
}

// An owner that makes its folder while a sweep removes it waits for the sweep and then holds
// the folder made again: it never holds a folder that is gone.
TEST_F(OwnerLockTest, AnOwnerThatMeetsASweepHoldsTheFolderMadeAgain) {
    const std::string folder = Folder("raced");
    OwnerLockC sweep = OwnerLockC::TakeAbandonedFolder(folder);
    ASSERT_TRUE(sweep.IsHeld());
    OwnerLockC owner;
    std::thread making([&] {
        // Something that stands there already is no failure: the hold looks what it is.
        owner = OwnerLockC::HoldFolder(
            folder, [&] { return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST; });
    });
    // Removed, or kept when the owner made its lock file anew in it in time.
    sweep.RemoveFolderAndRelease(folder);
    making.join();
    ASSERT_TRUE(owner.IsHeld());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(owner.HoldsFolder(folder));
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFolder(folder).IsHeld());
}

TEST_F(OwnerLockTest, AProcessHoldsAFolderForLifeOnceWhoeverAsks) {
    const std::string folder = Folder("life");
    const auto exists = [] { return true; };
    ASSERT_TRUE(HoldFolderForLife(folder, exists));
    ASSERT_TRUE(HoldFolderForLife(folder, exists));
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFolder(folder).IsHeld());
    // A hold whose folder went is taken again on the folder made anew.
    fs::remove_all(folder);
    ASSERT_TRUE(HoldFolderForLife(folder, [&] { return fs::create_directory(folder); }));
    EXPECT_FALSE(OwnerLockC::TakeAbandonedFolder(folder).IsHeld());
    int made = 0;
    EXPECT_TRUE(MakeInFolderHeldForLife(folder, [&] { return ++made == 1; }));
    EXPECT_FALSE(MakeInFolderHeldForLife(Folder("other"), [&] { return ++made > 0; }));
    EXPECT_EQ(made, 1);
}

// The end of a life-long hold lets sweeps in; nothing is made in the folder, nor is it held,
// afterwards.
TEST_F(OwnerLockTest, AnEndedLifeLongHoldIsNeverTakenAgain) {
    const std::string folder = Folder("ended");
    const auto exists = [] { return true; };
    ASSERT_TRUE(HoldFolderForLife(folder, exists));
    EXPECT_TRUE(EndFolderHeldForLife(folder));
    EXPECT_TRUE(OwnerLockC::TakeAbandonedFolder(folder).IsHeld());
    EXPECT_FALSE(MakeInFolderHeldForLife(folder, [] { return true; }));
    EXPECT_FALSE(HoldFolderForLife(folder, exists));
    EXPECT_FALSE(EndFolderHeldForLife(folder));
}

// Two makings in a folder held for life run side by side, and its end waits for both.
TEST_F(OwnerLockTest, MakingsInAFolderHeldForLifeRunSideBySideAndItsEndWaitsForThem) {
    const std::string folder = Folder("makings");
    ASSERT_TRUE(HoldFolderForLife(folder, [] { return true; }));
    std::atomic<bool> firstInside = false;
    std::atomic<bool> secondInside = false;
    std::atomic<bool> firstMayEnd = false;
    bool firstSawSecond = false;
    std::thread first([&] {
        MakeInFolderHeldForLife(folder, [&] {
            firstInside = true;
            firstSawSecond = test_support::WaitUntil([&] { return secondInside.load(); });
            test_support::WaitUntil([&] { return firstMayEnd.load(); });
            return true;
        });
    });
    ASSERT_TRUE(test_support::WaitUntil([&] { return firstInside.load(); }));
    EXPECT_TRUE(MakeInFolderHeldForLife(folder, [&] {
        secondInside = true;
        return true;
    }));
    std::atomic<bool> ended = false;
    std::thread end([&] { ended = EndFolderHeldForLife(folder); });
    EXPECT_FALSE(ended.load());
    firstMayEnd = true;
    first.join();
    end.join();
    EXPECT_TRUE(firstSawSecond);
    EXPECT_TRUE(ended.load());
}

}  // namespace

}  // namespace platform
