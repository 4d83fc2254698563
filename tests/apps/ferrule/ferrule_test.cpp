// Runs the broker program as a real process for each of its commands.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shell/file_operations.h"
#include "platform/shell/process.h"
#include "tests/platform/shell/shell_test_support.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::PathKind;
using test_support::ReadFile;

// The broker's exit codes: 0 when the operation was done, 1 when it failed, 2 when the command
// line was refused before anything was touched.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;

// The broker's exit code, or -1 when it did not run to an exit.
int RunFerrule(const std::vector<std::string>& arguments) {
    int code = -1;
    // A program that did not run to an exit yields -1, which matches none of the three codes.
    return platform::RunProgram(FERRULE_PATH, arguments, &code) ? code : -1;
}

class Ferrule : public ::testing::Test {
protected:
    // Every test works only inside this scratch folder.
    test_support::ScratchDirC dir_;
};

TEST_F(Ferrule, MkdirCreatesMissingParents) {
    EXPECT_EQ(kDone, RunFerrule({"-mkdir", dir_.File("a/b/c")}));
    EXPECT_EQ(PathKind::kFolder, platform::GetPathKind(dir_.File("a/b/c")));
    // Making a folder that already exists counts as done; making one below a regular file fails.
    EXPECT_EQ(kDone, RunFerrule({"-mkdir", dir_.File("a/b/c")}));
    EXPECT_EQ(kFailed, RunFerrule({"-mkdir", dir_.Write("file", "") + "/below"}));
}

TEST_F(Ferrule, DeleteDeletesAFile) {
    const std::string file = dir_.Write("file", "x");
    EXPECT_EQ(kDone, RunFerrule({"-delete", file}));
    EXPECT_FALSE(platform::PathExists(file));
    // Deleting a file that is gone fails, and -delete also fails on a folder.
    EXPECT_EQ(kFailed, RunFerrule({"-delete", file}));
    EXPECT_EQ(kFailed, RunFerrule({"-delete", dir_.Path().string()}));
}

TEST_F(Ferrule, RemoveRemovesAnEmptyFolder) {
    dir_.Write("full/file", "x");
    // A folder with contents is not removed, and its file is left intact.
    EXPECT_EQ(kFailed, RunFerrule({"-remove", dir_.File("full")}));
    EXPECT_EQ("x", ReadFile(dir_.File("full/file")));
    fs::create_directory(dir_.Path() / "empty");
    EXPECT_EQ(kDone, RunFerrule({"-remove", dir_.File("empty")}));
    EXPECT_FALSE(platform::PathExists(dir_.File("empty")));
}

TEST_F(Ferrule, CopyReplacesTheTarget) {
    const std::string source = dir_.Write("source", "new");
    const std::string target = dir_.Write("target", "old");
    EXPECT_EQ(kDone, RunFerrule({"-copy", source, target}));
    EXPECT_EQ("new", ReadFile(target));
    EXPECT_EQ("new", ReadFile(source));
    // A failed copy leaves the earlier target content in place.
    EXPECT_EQ(kFailed, RunFerrule({"-copy", dir_.File("missing"), target}));
    EXPECT_EQ("new", ReadFile(target));
}

TEST_F(Ferrule, MoveMovesButNeverOntoAnExistingTarget) {
    const std::string source = dir_.Write("source", "mine");
    const std::string target = dir_.Write("target", "theirs");
    // Move refuses an existing target and changes neither file.
    EXPECT_EQ(kFailed, RunFerrule({"-move", source, target}));
    EXPECT_EQ("mine", ReadFile(source));
    EXPECT_EQ("theirs", ReadFile(target));

    EXPECT_EQ(kDone, RunFerrule({"-move", source, dir_.File("moved")}));
    EXPECT_FALSE(platform::PathExists(source));
    EXPECT_EQ("mine", ReadFile(dir_.File("moved")));
}

TEST_F(Ferrule, MoveWorksAcrossFileSystems) {
    const shell_test::ShmScratchDirC shm;
    // Skips unless the shared-memory folder lies on another file system. A whole folder then moves
    // across, and its source disappears.
    SKIP_UNLESS_OTHER_FILE_SYSTEM(shm, dir_.Path().string());
    const std::string source = dir_.Write("gallery/a.png", "a");
    EXPECT_EQ(kDone, RunFerrule({"-move", dir_.File("gallery"), shm.File("gallery")}));
    EXPECT_FALSE(platform::PathExists(dir_.File("gallery")));
    EXPECT_EQ("a", ReadFile(shm.File("gallery/a.png")));
}

TEST_F(Ferrule, ReplaceMovesOverTheTarget) {
    const std::string source = dir_.Write("tmp00001.xml", "new");
    const std::string target = dir_.Write("gallery.xml", "old");
    EXPECT_EQ(kDone, RunFerrule({"-replace", source, target}));
    EXPECT_EQ("new", ReadFile(target));
    EXPECT_FALSE(platform::PathExists(source));
    // The second replace has no source left, fails, and leaves the target's new content alone.
    EXPECT_EQ(kFailed, RunFerrule({"-replace", source, target}));
    EXPECT_EQ("new", ReadFile(target));
}

TEST_F(Ferrule, RecycleMovesToTheTrash) {
    // XDG_DATA_HOME moves the trash into the scratch folder. It uses the freedesktop layout: the
    // file under Trash/files, its original path in Trash/info/NAME.trashinfo.
    const shell_test::ScopedEnvC data{"XDG_DATA_HOME", dir_.File("data")};
    const std::string file = dir_.Write("photo.jpg", "picture");
    EXPECT_EQ(kDone, RunFerrule({"-recycle", file}));
    EXPECT_FALSE(platform::PathExists(file));
    EXPECT_EQ("picture", ReadFile(dir_.File("data/Trash/files/photo.jpg")));
    EXPECT_NE(std::string::npos,
              ReadFile(dir_.File("data/Trash/info/photo.jpg.trashinfo")).find("Path=" + file));
    // Recycling a file that is already gone fails.
    EXPECT_EQ(kFailed, RunFerrule({"-recycle", file}));
}

TEST_F(Ferrule, RefusesMalformedCommandLines) {
    const std::string file = dir_.Write("file", "x");
    const std::string other = dir_.File("other");
    // Wrong argument counts, relative or empty paths, an unknown command, a command without its
    // dash and a command not given first are all refused.
    const std::vector<std::string> cases[] = {
        {},
        {"-delete"},
        {"-delete", file, other},
        {"-copy", file},
        {"-move", file, other, dir_.File("third")},
        {"-mkdir", "relative/folder"},
        {"-delete", "file"},
        {"-copy", file, "other"},
        {"-move", "./file", other},
        {"-mkdir", ""},
        {"-erase", file},
        {"delete", file},
        {file, "-delete"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        EXPECT_EQ(kRefused, RunFerrule(arguments));
    }
    // Refused runs change nothing: the file keeps its content and no other path appears.
    EXPECT_EQ("x", ReadFile(file));
    EXPECT_FALSE(platform::PathExists(other));
    EXPECT_FALSE(platform::PathExists(dir_.File("relative")));
}

}  // namespace
