/*
 * Tests the platform file layer inside a fresh scratch folder: moves, replaces, copies, folder
 * creation and removal, deletes, path kinds and write times. Each call is checked both by its
 * return value and by the code GetLastShellError gives right after it. Failing calls are also
 * checked to leave the folder's listing and file contents as they were. Tests that cross file
 * systems pair the scratch folder with one in /dev/shm, and skip when both share a device. One
 * test installs a copied-folder hook, which runs once a cross-file-system copy is whole, to see
 * the source at that moment.
 */
#include "platform/shell/file_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/base/owner_lock.h"
#include "platform/shell/file_copy.h"
#include "platform/shell/last_error.h"
#include "tests/platform/shell/shell_test_support.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::PathKind;
using test_support::ReadFile;

// 2001-02-03 04:05:06 UTC.
constexpr time_t kSomeTime = 981173106;

// Both timespec entries (access and modification) get the same whole second; AT_SYMLINK_NOFOLLOW
// gives a link its own times rather than its target's. A failed ASSERT here returns only from this
// helper, but gtest still marks the test failed.
void SetWriteTime(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW));
}

// stat follows links, and a failed stat yields 0, so a missing file compares unequal to kSomeTime
// instead of stopping the test.
time_t GetWriteSeconds(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mtim.tv_sec : 0;
}

// The names in a folder.
std::set<std::string> List(const fs::path& folder) {
    // A set makes listings comparable regardless of directory order; directory_iterator omits "."
    // and "..", and it throws if the folder is missing.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Every test gets its own ScratchDirC, so fixed names such as "a.txt" never meet files left by
// another test.
class FileOperations : public ::testing::Test {
protected:
    test_support::ScratchDirC dir_;
};

TEST_F(FileOperations, MoveMovesFilesAndFolders) {
    const std::string file = dir_.Write("a.txt", "alpha");
    ASSERT_TRUE(platform::MoveFile(file, dir_.File("b.txt")));
    EXPECT_FALSE(platform::PathExists(file));
    EXPECT_EQ("alpha", ReadFile(dir_.File("b.txt")));

    dir_.Write("tree/sub/c.txt", "gamma");
    ASSERT_TRUE(platform::MoveFile(dir_.File("tree"), dir_.File("moved")));
    // A successful move leaves the last error at 0, so success does not carry over an earlier
    // error.
    EXPECT_EQ(0, platform::GetLastShellError());
    EXPECT_FALSE(platform::PathExists(dir_.File("tree")));
    EXPECT_EQ("gamma", ReadFile(dir_.File("moved/sub/c.txt")));
}

// Plain rename(2) would accept two of these cases: a folder onto an empty folder, and a file onto
// itself. Here every case must fail with EEXIST.
TEST_F(FileOperations, MoveNeverReplacesAnExistingTarget) {
    const struct {
        const char* source;
        const char* target;
    } cases[] = {
        {"file", "other-file"},   {"file", "empty-folder"}, {"folder", "empty-folder"},
        {"folder", "other-file"}, {"file", "file"},
    };
    dir_.Write("file", "source");
    dir_.Write("other-file", "target");
    dir_.Write("folder/inside", "inner");
    fs::create_directory(dir_.Path() / "empty-folder");
    // Comparing this snapshot at the end proves the failed moves neither removed anything nor left
    // a partial copy behind.
    const auto before = List(dir_.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " onto " + c.target);
        EXPECT_FALSE(platform::MoveFile(dir_.File(c.source), dir_.File(c.target)));
        EXPECT_EQ(EEXIST, platform::GetLastShellError());
    }
    EXPECT_EQ(before, List(dir_.Path()));
    EXPECT_EQ("source", ReadFile(dir_.File("file")));
    EXPECT_EQ("target", ReadFile(dir_.File("other-file")));
    EXPECT_EQ("inner", ReadFile(dir_.File("folder/inside")));
    EXPECT_TRUE(fs::is_empty(dir_.Path() / "empty-folder"));
}

TEST_F(FileOperations, MoveOfAMissingSourceFails) {
    EXPECT_FALSE(platform::MoveFile(dir_.File("missing"), dir_.File("target")));
    EXPECT_EQ(ENOENT, platform::GetLastShellError());
    // A failed move must not create the target on its way.
    EXPECT_FALSE(platform::PathExists(dir_.File("target")));
}

TEST_F(FileOperations, MoveAcrossFileSystemsCopiesThenDeletes) {
    const shell_test::ShmScratchDirC shm;
    SKIP_UNLESS_OTHER_FILE_SYSTEM(shm, dir_.Path().string());

    const std::string file = dir_.Write("a.txt", "alpha");
    // An old write time lets the check on the moved file tell a kept time from the time of the
    // copy.
    SetWriteTime(file, kSomeTime);
    ASSERT_TRUE(platform::MoveFile(file, shm.File("a.txt")));
    EXPECT_FALSE(platform::PathExists(file));
    EXPECT_EQ("alpha", ReadFile(shm.File("a.txt")));
    EXPECT_EQ(kSomeTime, GetWriteSeconds(shm.File("a.txt")));

    dir_.Write("tree/sub/c.txt", "gamma");
    // The empty folder and the relative link check that the copy remakes folders with no files in
    // them, and copies a link as a link without following it.
    fs::create_directory(dir_.Path() / "tree/empty");
    fs::create_symlink("sub/c.txt", dir_.Path() / "tree/link");
    ASSERT_TRUE(platform::MoveFile(dir_.File("tree"), shm.File("tree")));
    EXPECT_FALSE(platform::PathExists(dir_.File("tree")));
    EXPECT_EQ("gamma", ReadFile(shm.File("tree/sub/c.txt")));
    EXPECT_EQ(PathKind::kFolder, platform::GetPathKind(shm.File("tree/empty")));
    // read_symlink gives back the stored text, so this proves the relative link text was copied
    // unchanged.
    EXPECT_EQ("sub/c.txt", fs::read_symlink(shm.File("tree/link")).string());
}

// A folder moved across file systems stays in its place, whole, until its copy is whole; then it
// leaves the place in one step: it is deleted where nothing reaches it through its old path.
struct MovedFolderC {
    // Filled in by the hook, so these show both sides at the instant the copy became whole.
    std::set<std::string> atCopy;  // the source's names when the copy was whole
    std::set<std::string> copied;  // the target's names then
    // An open descriptor still names the folder after it is renamed and removed, so /proc/self/fd
    // tells where it was deleted.
    int fd = -1;                   // the source folder, held open
};
// The hook lambda captures nothing, so it reaches the test's record through this pointer; it is
// set only around the one MoveFile call.
MovedFolderC* movedFolder = nullptr;

TEST_F(FileOperations, AFolderMovedAcrossFileSystemsLeavesItsPlaceInOneStep) {
    const shell_test::ShmScratchDirC shm;
    SKIP_UNLESS_OTHER_FILE_SYSTEM(shm, dir_.Path().string());
    dir_.Write("place/tree/a.txt", "alpha");
    dir_.Write("place/tree/sub/b.txt", "beta");
    const std::string source = dir_.File("place/tree");

    MovedFolderC moved;
    movedFolder = &moved;
    // Runs with the source and target paths after the copy is whole and before the source goes; it
    // lists both and opens the source.
    platform::SetCopiedFolderHookForTesting([](const std::string& from, const std::string& to) {
        movedFolder->atCopy = List(from);
        movedFolder->copied = List(to);
        movedFolder->fd = open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    const bool done = platform::MoveFile(source, shm.File("tree"));
    // The hook and the pointer are cleared before the ASSERT, because a failing ASSERT returns
    // early and would leave them pointing at the dead local `moved`.
    platform::SetCopiedFolderHookForTesting(nullptr);
    movedFolder = nullptr;
    ASSERT_TRUE(done);
    // At copy time the source is still whole, and the next line checks that the target matched it
    // name for name.
    EXPECT_EQ(moved.atCopy, (std::set<std::string>{"a.txt", "sub"}));
    EXPECT_EQ(moved.copied, moved.atCopy);
    EXPECT_EQ("beta", ReadFile(shm.File("tree/sub/b.txt")));
    // Nothing is left in the place or beside it.
    EXPECT_EQ(List(dir_.File("place")), std::set<std::string>{});
    // The folder was deleted under a name of its own, beside its place.
    ASSERT_GE(moved.fd, 0);
    // For a removed folder Linux adds " (deleted)" to this link text, which leaves the parent path
    // and the name's start intact for the checks below.
    const fs::path deleted = fs::read_symlink("/proc/self/fd/" + std::to_string(moved.fd));
    close(moved.fd);
    EXPECT_EQ(deleted.parent_path(), fs::path(dir_.File("place")));
    const std::string start =
        std::string(platform::kMoveAsidePrefix) + std::to_string(getpid()) + "-";
    // rfind(start, 0) == 0 means the name begins with the prefix, this process's id and a dash.
    EXPECT_EQ(deleted.filename().string().rfind(start, 0), 0u) << deleted;
}

// The copy that a move across file systems renames into place is named so that no file of the
// user's takes its name by chance, and tells which process made it; its writer holds it until it
// lets its lock go, and no sweep takes it meanwhile.
TEST_F(FileOperations, ACopyBesideItsTargetCarriesTheProductsNameAndTheProcessId) {
    const std::string source = dir_.Write("a.jpg", "alpha");
    fs::create_directory(dir_.File("into"));
    std::string copy;
    // Receives the lock on the copy; while it is held, TakeAbandonedFile must fail, and once it is
    // released, the same call must succeed.
    platform::OwnerLockC hold;
    ASSERT_TRUE(platform::CopyFileBeside(source, dir_.File("into/a.jpg"), &copy, &hold));
    EXPECT_TRUE(hold.IsHeld());
    EXPECT_FALSE(platform::OwnerLockC::TakeAbandonedFile(copy).IsHeld());
    hold.Release();
    EXPECT_TRUE(platform::OwnerLockC::TakeAbandonedFile(copy).IsHeld());
    const std::string name = fs::path(copy).filename().string();
    const std::string start =
        std::string(platform::kCopyBesidePrefix) + std::to_string(getpid()) + "-";
    EXPECT_EQ(name.rfind(start, 0), 0u) << name;
    // After the prefix, process id and dash come exactly six more characters.
    EXPECT_EQ(name.size(), start.size() + 6) << name;
    // The copy sits in the target's own folder, so it is on the target's file system.
    EXPECT_EQ(fs::path(copy).parent_path(), fs::path(dir_.File("into")));
    EXPECT_EQ(ReadFile(copy), "alpha");
}

// A file onto an existing file, and a folder onto an existing empty folder, across file systems:
// both fail with EEXIST and touch neither side.
TEST_F(FileOperations, MoveAcrossFileSystemsNeverReplacesEither) {
    const shell_test::ShmScratchDirC shm;
    SKIP_UNLESS_OTHER_FILE_SYSTEM(shm, dir_.Path().string());

    const std::string file = dir_.Write("a.txt", "source");
    const std::string target = shm.File("a.txt");
    ASSERT_TRUE(platform::CreateFolder(shm.File("folder")));
    { std::ofstream(target) << "target"; }
    EXPECT_FALSE(platform::MoveFile(file, target));
    EXPECT_EQ(EEXIST, platform::GetLastShellError());
    dir_.Write("tree/x", "x");
    EXPECT_FALSE(platform::MoveFile(dir_.File("tree"), shm.File("folder")));
    EXPECT_EQ(EEXIST, platform::GetLastShellError());

    EXPECT_EQ("source", ReadFile(file));
    EXPECT_EQ("target", ReadFile(target));
    EXPECT_EQ("x", ReadFile(dir_.File("tree/x")));
    // The target folder staying empty shows that the refused folder move copied nothing into it.
    EXPECT_TRUE(fs::is_empty(shm.File("folder")));
}

TEST_F(FileOperations, ReplaceMovesAFileOverItsTarget) {
    const std::string target = dir_.Write("gallery.xml", "old");
    ASSERT_TRUE(platform::ReplaceFile(dir_.Write("new.tmp", "new"), target));
    EXPECT_EQ("new", ReadFile(target));
    // Only the target name is left: the source's name is gone and no temporary file remains.
    EXPECT_EQ(std::set<std::string>{"gallery.xml"}, List(dir_.Path()));

    // The target need not exist; the replace then just creates it.
    ASSERT_TRUE(platform::ReplaceFile(dir_.Write("other.tmp", "first"), dir_.File("fresh.xml")));
    EXPECT_EQ("first", ReadFile(dir_.File("fresh.xml")));
}

// The source is refused with EISDIR even though the target is an empty folder, which rename(2)
// would accept.
TEST_F(FileOperations, ReplaceRefusesAFolderAsSource) {
    fs::create_directory(dir_.Path() / "folder");
    fs::create_directory(dir_.Path() / "empty");
    EXPECT_FALSE(platform::ReplaceFile(dir_.File("folder"), dir_.File("empty")));
    EXPECT_EQ(EISDIR, platform::GetLastShellError());
    EXPECT_EQ(PathKind::kFolder, platform::GetPathKind(dir_.File("folder")));
    EXPECT_EQ(PathKind::kFolder, platform::GetPathKind(dir_.File("empty")));
}

TEST_F(FileOperations, ReplaceAcrossFileSystems) {
    const shell_test::ShmScratchDirC shm;
    SKIP_UNLESS_OTHER_FILE_SYSTEM(shm, dir_.Path().string());

    const std::string source = shm.File("new.tmp");
    { std::ofstream(source) << "new"; }
    const std::string target = dir_.Write("gallery.xml", "old");
    ASSERT_TRUE(platform::ReplaceFile(source, target));
    EXPECT_EQ("new", ReadFile(target));
    EXPECT_FALSE(platform::PathExists(source));
    // No temporary copy is left beside the target after the move across file systems.
    EXPECT_EQ(std::set<std::string>{"gallery.xml"}, List(dir_.Path()));
}

// A copy happens unless the target exists and replace is false; only that case fails, with EEXIST,
// and keeps "old".
TEST_F(FileOperations, CopyReplacesOnlyWhenAllowed) {
    const struct {
        bool targetExists;
        bool replace;
        bool copied;
    } cases[] = {
        {false, false, true},
        {false, true, true},
        {true, false, false},
        {true, true, true},
    };
    const std::string source = dir_.Write("source", "content");
    SetWriteTime(source, kSomeTime);
    const std::string target = dir_.File("target");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "exists " << c.targetExists << " replace " << c.replace);
        // Each case starts from a known state; fs::remove returns false rather than throwing when
        // the target is already gone.
        fs::remove(target);
        if (c.targetExists) {
            dir_.Write("target", "old");
        }
        EXPECT_EQ(c.copied, platform::CopyFile(source, target, c.replace));
        EXPECT_EQ(c.copied ? 0 : EEXIST, platform::GetLastShellError());
        EXPECT_EQ(c.copied ? "content" : "old", ReadFile(target));
        EXPECT_EQ("content", ReadFile(source));
        // Exactly two names, so no temporary file is left in any case.
        EXPECT_EQ((std::set<std::string>{"source", "target"}), List(dir_.Path()));
    }
    // The last case copied, so the target carries the source's write time, not the time of the
    // copy.
    EXPECT_EQ(kSomeTime, GetWriteSeconds(target));
}

// With replace allowed, a missing source (ENOENT) and a folder source (EISDIR) still must create
// no target and no temporary file.
TEST_F(FileOperations, CopyFailsWithoutLeavingAnything) {
    fs::create_directory(dir_.Path() / "folder");
    const struct {
        std::string source;
        int error;
    } cases[] = {
        {dir_.File("missing"), ENOENT},
        {dir_.File("folder"), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_FALSE(platform::CopyFile(c.source, dir_.File("target"), true));
        EXPECT_EQ(c.error, platform::GetLastShellError());
        EXPECT_EQ(std::set<std::string>{"folder"}, List(dir_.Path()));
    }
}

TEST_F(FileOperations, CreateFolderTreeMakesMissingParents) {
    // A trailing slash is accepted, and asking again for a tree that already exists succeeds.
    const std::string deep = dir_.File("a/b/c/");
    ASSERT_TRUE(platform::CreateFolderTree(deep));
    EXPECT_EQ(PathKind::kFolder, platform::GetPathKind(dir_.File("a/b/c")));
    EXPECT_TRUE(platform::CreateFolderTree(deep));  // already there

    dir_.Write("file", "");
    EXPECT_FALSE(platform::CreateFolderTree(dir_.File("file")));
    // Only this failure's error is checked: a path below a file gives ENOTDIR.
    EXPECT_FALSE(platform::CreateFolderTree(dir_.File("file/below")));
    EXPECT_EQ(ENOTDIR, platform::GetLastShellError());
}

TEST_F(FileOperations, CreateFolderMakesOneFolderOnly) {
    ASSERT_TRUE(platform::CreateFolder(dir_.File("one")));
    EXPECT_FALSE(platform::CreateFolder(dir_.File("one")));
    EXPECT_EQ(EEXIST, platform::GetLastShellError());
    // No parents are made, so a missing parent gives ENOENT.
    EXPECT_FALSE(platform::CreateFolder(dir_.File("x/y")));
    EXPECT_EQ(ENOENT, platform::GetLastShellError());
}

TEST_F(FileOperations, RemoveFolderRemovesOnlyEmptyFolders) {
    dir_.Write("full/file", "x");
    EXPECT_FALSE(platform::RemoveFolder(dir_.File("full")));
    // A folder with a file is refused with ENOTEMPTY, and the file in it stays.
    EXPECT_EQ(ENOTEMPTY, platform::GetLastShellError());
    EXPECT_EQ("x", ReadFile(dir_.File("full/file")));
    EXPECT_FALSE(platform::RemoveFolder(dir_.File("full/file")));
    EXPECT_EQ(ENOTDIR, platform::GetLastShellError());

    fs::create_directory(dir_.Path() / "empty");
    EXPECT_TRUE(platform::RemoveFolder(dir_.File("empty")));
    EXPECT_FALSE(platform::PathExists(dir_.File("empty")));
}

TEST_F(FileOperations, DeleteFileDeletesFilesOnly) {
    fs::create_directory(dir_.Path() / "folder");
    EXPECT_FALSE(platform::DeleteFile(dir_.File("folder")));
    EXPECT_EQ(EISDIR, platform::GetLastShellError());
    EXPECT_EQ(PathKind::kFolder, platform::GetPathKind(dir_.File("folder")));

    EXPECT_TRUE(platform::DeleteFile(dir_.Write("file", "x")));
    EXPECT_FALSE(platform::PathExists(dir_.File("file")));
    // Deleting a second time reports ENOENT.
    EXPECT_FALSE(platform::DeleteFile(dir_.File("file")));
    EXPECT_EQ(ENOENT, platform::GetLastShellError());
}

TEST_F(FileOperations, PathKindFollowsLinks) {
    dir_.Write("file", "");
    fs::create_directory(dir_.Path() / "folder");
    fs::create_symlink("folder", dir_.Path() / "link-to-folder");
    fs::create_symlink("nowhere", dir_.Path() / "dangling");
    const struct {
        const char* name;
        PathKind kind;
    } cases[] = {
        {"file", PathKind::kFile},
        {"folder", PathKind::kFolder},
        {"link-to-folder", PathKind::kFolder},
        {"dangling", PathKind::kFile},
        {"missing", PathKind::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, platform::GetPathKind(dir_.File(c.name)));
        EXPECT_EQ(c.kind != PathKind::kNone, platform::PathExists(dir_.File(c.name)));
    }
}

TEST_F(FileOperations, WriteTimeIsAPlatformFileTime) {
    const std::string file = dir_.Write("file", "x");
    SetWriteTime(file, kSomeTime);
    uint64_t time = 0;
    ASSERT_TRUE(platform::GetFileWriteTime(file, &time));
    // Unix seconds are shifted by a fixed 11644473600 s and counted in 100-nanosecond ticks:
    // (981173106 + 11644473600) × 10^7 = 126256467060000000.
    EXPECT_EQ((static_cast<uint64_t>(kSomeTime) + 11644473600ULL) * 10000000ULL, time);

    EXPECT_FALSE(platform::GetFileWriteTime(dir_.File("missing"), &time));
    // A missing file makes the call fail, with ENOENT.
    EXPECT_EQ(ENOENT, platform::GetLastShellError());
}

}  // namespace
