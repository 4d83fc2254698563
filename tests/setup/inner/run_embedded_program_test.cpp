/*
 * Runs setup::RunEmbeddedProgram inside a private TMPDIR, where the fake programs log their name
 * and arguments to FM_SETUP_LOG. The tests check what ran and that the temporary folder ends as it
 * began.
 */
#include "setup/inner/run_embedded_program.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

// A temporary folder and a log that the test's programs write to.
class RunEmbeddedProgramTest : public ::testing::Test {
protected:
    bool TempIsEmpty() const { return std::filesystem::is_empty(temp_); }
    std::string Log() const { return test_support::ReadFile(log_); }

    test_support::ScratchDirC dir_;
    std::string temp_ = dir_.File("tmp");
    std::string log_ = dir_.File("log");
    // made_ exists only to create the tmp folder before tmpdir_ points TMPDIR at it, so these
    // members must stay in this order.
    bool made_ = std::filesystem::create_directories(temp_);
    test_support::ScopedEnvC tmpdir_{"TMPDIR", temp_};
    test_support::ScopedEnvC logEnv_{"FM_SETUP_LOG", log_};
};

TEST_F(RunEmbeddedProgramTest, RunsTheProgramInAPrivateFolderAndRemovesBoth) {
    // A file of the program's name in the temporary folder is left alone.
    dir_.Write("tmp/fetchmere-package", "not ours");
    EXPECT_TRUE(setup::RunEmbeddedProgram("fetchmere-package", nullptr, 101, {"a b", ""}));
    EXPECT_EQ(Log(), "package 2 700\n");
    EXPECT_EQ(test_support::ReadFile(dir_.File("tmp/fetchmere-package")), "not ours");
    std::filesystem::remove(dir_.File("tmp/fetchmere-package"));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(RunEmbeddedProgramTest, NothingRunsWithoutAWholeProgram) {
    // Neither a program that is not there nor an empty one runs, and neither leaves a file in the
    // temporary folder or a line in the log.
    EXPECT_FALSE(setup::RunEmbeddedProgram("missing", nullptr, 109, {}));
    EXPECT_FALSE(setup::RunEmbeddedProgram("empty", nullptr, 103, {}));
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_EQ(Log(), "");
}

TEST_F(RunEmbeddedProgramTest, ALongTemporaryFolderPathAndArgument) {
    std::string deep = temp_;
    // Ten parts of 41 characters each put the temporary folder 410 characters below temp_, and the
    // argument adds 301 more.
    for (int i = 0; i < 10; ++i) {
        deep += "/" + std::string(40, static_cast<char>('a' + i));
    }
    std::filesystem::create_directories(deep);
    test_support::ScopedEnvC tmpdir("TMPDIR", deep);
    const std::string argument = deep + "/" + std::string(300, 'z');
    EXPECT_TRUE(setup::RunEmbeddedProgram("ostrevan", nullptr, 102, {argument}));
    EXPECT_EQ(Log(), "ostrevan " + argument + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(deep));
}

}  // namespace
