/*
 * Tests how platform::GetSpecialFolderPath and platform::FindSpecialFolderPath map each
 * SpecialFolder to a path, taken from defaults below HOME, from XDG variables or from a
 * user-dirs.dirs file. The fixture points HOME at a fresh scratch folder and unsets
 * XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME, so only what a test writes or sets itself can
 * change an answer. Get folds a failed call into the text "(failed)", so success and the path are
 * checked in one comparison.
 */
#include "platform/shell/special_folders.h"

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/shell/file_operations.h"
#include "platform/shell/last_error.h"
#include "tests/platform/shell/shell_test_support.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::SpecialFolder;
using shell_test::ScopedEnvC;

// A home folder of its own, with the XDG variables unset unless a test sets them.
class SpecialFolders : public ::testing::Test {
protected:
    // Every path expected in these tests begins with the scratch folder, so "(failed)" can never
    // match one by chance.
    std::string Get(SpecialFolder folder, bool create = true) const {
        std::string path;
        return platform::GetSpecialFolderPath(folder, create, &path) ? path : "(failed)";
    }
    // Writes to home/.config/user-dirs.dirs, the place the file is read from while XDG_CONFIG_HOME
    // stays unset as the fixture leaves it; UserDirsLinesAreParsed calls this once per case and
    // expects only that case's line to count.
    void WriteUserDirs(const std::string& text) const {
        dir_.Write("home/.config/user-dirs.dirs", text);
    }

    // Members are initialised in declaration order, so dir_ must come before home_, and home_
    // before home_env_ which reads it.
    test_support::ScratchDirC dir_;
    const std::string home_ = dir_.File("home");
    const ScopedEnvC home_env_{"HOME", home_};
    // std::nullopt unsets the variable for the life of the fixture.
    const ScopedEnvC config_env_{"XDG_CONFIG_HOME", std::nullopt};
    const ScopedEnvC data_env_{"XDG_DATA_HOME", std::nullopt};
    const ScopedEnvC cache_env_{"XDG_CACHE_HOME", std::nullopt};
};

// With no user-dirs file and no XDG variables, each folder falls back to a fixed path below HOME;
// AppData and LocalAppData both give .local/share.
TEST_F(SpecialFolders, DefaultsLieBelowTheHomeFolder) {
    EXPECT_EQ(home_ + "/Pictures", Get(SpecialFolder::kPictures));
    EXPECT_EQ(home_ + "/Documents", Get(SpecialFolder::kDocuments));
    EXPECT_EQ(home_ + "/.local/share", Get(SpecialFolder::kAppData));
    EXPECT_EQ(home_ + "/.local/share", Get(SpecialFolder::kLocalAppData));
    EXPECT_EQ(home_ + "/.cache", Get(SpecialFolder::kInternetCache));
}

// Without create, a missing folder fails with ENOENT as the last shell error and nothing is made;
// with create it becomes a folder, after which the call without create finds it.
TEST_F(SpecialFolders, FolderIsMadeOnlyWhenAsked) {
    EXPECT_EQ("(failed)", Get(SpecialFolder::kPictures, false));
    EXPECT_EQ(ENOENT, platform::GetLastShellError());
    EXPECT_FALSE(platform::PathExists(home_ + "/Pictures"));

    EXPECT_EQ(home_ + "/Pictures", Get(SpecialFolder::kPictures, true));
    EXPECT_EQ(platform::PathKind::kFolder, platform::GetPathKind(home_ + "/Pictures"));
    EXPECT_EQ(home_ + "/Pictures", Get(SpecialFolder::kPictures, false));

    // A regular file at home/Documents blocks the folder, so both the making and the finding call
    // fail.
    dir_.Write("home/Documents", "a file in the way");
    EXPECT_EQ("(failed)", Get(SpecialFolder::kDocuments, true));
    EXPECT_EQ("(failed)", Get(SpecialFolder::kDocuments, false));
}

// The path alone, for a caller that makes the folder only when it puts something there.
TEST_F(SpecialFolders, ThePathIsFoundWithoutTheFolder) {
    WriteUserDirs(R"(XDG_PICTURES_DIR="$HOME/Bilder")"
                  "\n");
    // The user-dirs entry for Pictures and the default for Documents are both returned, and the
    // checks below show neither folder was made.
    EXPECT_EQ(home_ + "/Bilder", platform::FindSpecialFolderPath(SpecialFolder::kPictures));
    EXPECT_EQ(home_ + "/Documents", platform::FindSpecialFolderPath(SpecialFolder::kDocuments));
    EXPECT_FALSE(platform::PathExists(home_ + "/Bilder"));
    EXPECT_FALSE(platform::PathExists(home_ + "/Documents"));
}

TEST_F(SpecialFolders, UserDirsLinesAreParsed) {
    const std::string absolute = dir_.File("elsewhere");
    const struct {
        std::string line;
        std::string expected;  // below the home folder
    } cases[] = {
        {R"(XDG_PICTURES_DIR="$HOME/Bilder")", "/Bilder"},
        {R"(  XDG_PICTURES_DIR = "$HOME/With Space/")", "/With Space"},
        {R"(XDG_PICTURES_DIR="$HOME/a\"b\\c")", "/a\"b\\c"},
        {R"(XDG_PICTURES_DIR="$HOME")", ""},
        {R"(XDG_PICTURES_DIR="$HOME/")", ""},
        {R"(# XDG_PICTURES_DIR="$HOME/Commented")", "/Pictures"},
        {R"(XDG_PICTURES_DIR="relative/path")", "/Pictures"},
        {R"(XDG_PICTURES_DIR="$HOMEWORK/x")", "/Pictures"},
        {R"(XDG_PICTURES_DIR="$HOME/unterminated)", "/Pictures"},
        {R"(XDG_PICTURES_DIR=$HOME/unquoted)", "/Pictures"},
        {R"(XDG_PICTURES_DIRS="$HOME/OtherKey")", "/Pictures"},
        {R"(XDG_DOCUMENTS_DIR="$HOME/Docs")", "/Pictures"},
    };
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the line under test.
        SCOPED_TRACE(c.line);
        WriteUserDirs(c.line + "\n");
        EXPECT_EQ(home_ + c.expected, Get(SpecialFolder::kPictures));
    }
    // A quoted absolute path is taken as it stands, not joined to HOME.
    WriteUserDirs("XDG_PICTURES_DIR=\"" + absolute + "\"\n");
    EXPECT_EQ(absolute, Get(SpecialFolder::kPictures));
}

// With XDG_CONFIG_HOME set, user-dirs.dirs is read from that folder; the comment line and
// unrelated keys are skipped, and of two XDG_PICTURES_DIR lines the later one is used.
TEST_F(SpecialFolders, UserDirsFileOfTheConfigFolderIsRead) {
    const std::string config = dir_.File("config");
    // This local ScopedEnvC sets the variable over the fixture's unset value for the rest of the
    // test.
    const ScopedEnvC config_env{"XDG_CONFIG_HOME", config};
    dir_.Write("config/user-dirs.dirs",
               "# This file is written by xdg-user-dirs-update\n"
               "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
               "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(home_ + "/Dokumente", Get(SpecialFolder::kDocuments));
    EXPECT_EQ(home_ + "/Fotos", Get(SpecialFolder::kPictures));  // the last line wins
}

// Absolute XDG_DATA_HOME and XDG_CACHE_HOME replace the defaults, with a trailing slash dropped
// ("cache/" gives .../cache); a relative value is ignored and the default below HOME comes back.
TEST_F(SpecialFolders, BaseFoldersComeFromTheEnvironmentWhenAbsolute) {
    const ScopedEnvC data_env{"XDG_DATA_HOME", dir_.File("data")};
    const ScopedEnvC cache_env{"XDG_CACHE_HOME", dir_.File("cache/")};
    EXPECT_EQ(dir_.File("data"), Get(SpecialFolder::kAppData));
    EXPECT_EQ(dir_.File("data"), Get(SpecialFolder::kLocalAppData));
    EXPECT_EQ(dir_.File("cache"), Get(SpecialFolder::kInternetCache));

    const ScopedEnvC relative_data{"XDG_DATA_HOME", "relative/data"};
    EXPECT_EQ(home_ + "/.local/share", Get(SpecialFolder::kAppData));
}

}  // namespace
