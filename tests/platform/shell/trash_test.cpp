/*
 * Tests platform::MoveToTrash against a Trash folder inside a scratch XDG_DATA_HOME. Each moved
 * path lands in Trash/files under an entry name, with a matching .trashinfo file in Trash/info
 * that records the absolute, percent-encoded original path and a deletion time. The fixture gives
 * every test its own data folder; TrashFile names where an entry's contents should be, and
 * ExpectInfo checks the info file's fixed head and the shape of its timestamp. The tests cover
 * files, whole folders, clashing names, moves across file systems and the paths that are refused.
 */
#include "platform/shell/trash.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "platform/shell/file_operations.h"
#include "platform/shell/last_error.h"
#include "tests/platform/shell/shell_test_support.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

// A Trash of its own in a scratch data folder.
class Trash : public ::testing::Test {
protected:
    std::string TrashFile(const std::string& entry) const { return trash_ + "/files/" + entry; }
    // Expects the info file of `entry` to record `encodedPath` and a deletion date.
    void ExpectInfo(const std::string& entry, const std::string& encodedPath) const {
        // The info file for entry x.txt is Trash/info/x.txt.trashinfo.
        const std::string text = ReadFile(trash_ + "/info/" + entry + ".trashinfo");
        const std::string head = "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=";
        EXPECT_EQ(head, text.substr(0, head.size()));
        // After the head, the rest must be exactly a YYYY-MM-DDTHH:MM:SS timestamp and a newline;
        // std::min keeps substr from throwing when the file is shorter than the head.
        EXPECT_TRUE(std::regex_match(text.substr(std::min(head.size(), text.size())),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\n)")))
            << text;
    }

    test_support::ScratchDirC dir_;
    const std::string data_ = dir_.File("data");
    // Declared after data_, so data_ already holds the scratch path when the variable is set.
    const shell_test::ScopedEnvC env_{"XDG_DATA_HOME", data_};
    const std::string trash_ = data_ + "/Trash";
};

TEST_F(Trash, FileGoesToTheTrashWithItsInfo) {
    const std::string file = dir_.Write("photo.jpg", "picture");
    ASSERT_TRUE(platform::MoveToTrash(file));
    EXPECT_EQ(0, platform::GetLastShellError());
    EXPECT_FALSE(platform::PathExists(file));
    EXPECT_EQ("picture", ReadFile(TrashFile("photo.jpg")));
    ExpectInfo("photo.jpg", file);
    // The Trash folder made by the first move must carry mode 0700 in its permission bits.
    struct stat info {};
    ASSERT_EQ(0, stat(trash_.c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
}

TEST_F(Trash, FolderGoesWithEverythingInIt) {
    dir_.Write("gallery/sub/a.png", "a");
    // The trailing slash of "gallery/" is dropped: the entry and the recorded path are both plain
    // "gallery".
    ASSERT_TRUE(platform::MoveToTrash(dir_.File("gallery/")));
    EXPECT_FALSE(platform::PathExists(dir_.File("gallery")));
    EXPECT_EQ("a", ReadFile(TrashFile("gallery/sub/a.png")));
    ExpectInfo("gallery", dir_.File("gallery"));
}

// A relative path is made absolute against the current folder; that folder is restored before any
// ASSERT can end the test. Space, % and # and each byte of the name outside plain characters are
// written as %XX of the byte (space %20, % %25, # %23, \xC3 %C3), while the entry name keeps the
// raw bytes.
TEST_F(Trash, RecordedPathIsAbsoluteAndPercentEncoded) {
    dir_.Write("a b%\xC3\xA9#.txt", "x");
    const fs::path before = fs::current_path();
    fs::current_path(dir_.Path());
    const bool moved = platform::MoveToTrash("./a b%\xC3\xA9#.txt");
    fs::current_path(before);
    ASSERT_TRUE(moved);
    ExpectInfo("a b%\xC3\xA9#.txt", dir_.Path().string() + "/a%20b%25%C3%A9%23.txt");
}

// The second x.txt cannot reuse the entry name, so it becomes x.txt.2 with its own info file.
TEST_F(Trash, EqualNamesGetEntriesOfTheirOwn) {
    const std::string first = dir_.Write("one/x.txt", "first");
    const std::string second = dir_.Write("two/x.txt", "second");
    ASSERT_TRUE(platform::MoveToTrash(first));
    ASSERT_TRUE(platform::MoveToTrash(second));
    EXPECT_EQ("first", ReadFile(TrashFile("x.txt")));
    EXPECT_EQ("second", ReadFile(TrashFile("x.txt.2")));
    ExpectInfo("x.txt", first);
    ExpectInfo("x.txt.2", second);
}

// A name already present in files counts as taken even without an info file, so the new entry is
// x.txt.2 and no info file is written for the stray one.
TEST_F(Trash, NameTakenInFilesAloneIsSkipped) {
    dir_.Write("data/Trash/files/x.txt", "stray");
    const std::string file = dir_.Write("x.txt", "mine");
    ASSERT_TRUE(platform::MoveToTrash(file));
    EXPECT_EQ("stray", ReadFile(TrashFile("x.txt")));
    EXPECT_EQ("mine", ReadFile(TrashFile("x.txt.2")));
    EXPECT_FALSE(fs::exists(trash_ + "/info/x.txt.trashinfo"));
}

TEST_F(Trash, WorksAcrossFileSystems) {
    const shell_test::ShmScratchDirC shm;
    // Skipped unless the shm scratch folder lies on another file system than the Trash; the folder
    // tree must still arrive whole and its source be gone.
    SKIP_UNLESS_OTHER_FILE_SYSTEM(shm, dir_.Path().string());
    ASSERT_TRUE(platform::CreateFolderTree(shm.File("gallery/sub")));
    { std::ofstream(shm.File("gallery/sub/a.png")) << "a"; }
    ASSERT_TRUE(platform::MoveToTrash(shm.File("gallery")));
    EXPECT_FALSE(platform::PathExists(shm.File("gallery")));
    EXPECT_EQ("a", ReadFile(TrashFile("gallery/sub/a.png")));
    ExpectInfo("gallery", shm.File("gallery"));
}

// A missing path fails with ENOENT and leaves no info file behind.
TEST_F(Trash, MissingPathFailsWithoutARecord) {
    EXPECT_FALSE(platform::MoveToTrash(dir_.File("missing")));
    EXPECT_EQ(ENOENT, platform::GetLastShellError());
    EXPECT_FALSE(fs::exists(trash_ + "/info/missing.trashinfo"));
}

// The Trash itself and every folder above it, up to /, fail with EINVAL, and the Trash's contents
// stay in place.
TEST_F(Trash, TrashAndTheFoldersThatHoldItAreRefused) {
    dir_.Write("data/Trash/files/kept", "kept");
    for (const std::string& path : {trash_, data_, dir_.Path().string(), std::string("/")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(platform::MoveToTrash(path));
        EXPECT_EQ(EINVAL, platform::GetLastShellError());
    }
    EXPECT_EQ("kept", ReadFile(TrashFile("kept")));
}

}  // namespace
