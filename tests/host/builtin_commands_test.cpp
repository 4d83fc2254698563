/*
 * Checks UninstallCommandC: how it splits an uninstall command line into a program and its words,
 * and how Execute reads the uninstall value from the product key in the registry and starts that
 * program. The run tests set two environment variables to scratch folders for the fixture's
 * lifetime. They write the value under HKEY_LOCAL_MACHINE and detect a start by waiting for a file
 * that the started program creates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/uninstall_command.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

namespace host {

namespace {

using Words = std::vector<std::string>;

TEST(UninstallCommandTest, SplitsTheCommandLineIntoAnAbsoluteProgramAndItsArguments) {
    struct CaseC {
        const char* line;
        Words words;
    };
    // Words split on runs of spaces, quotes group a word and are dropped, and a semicolon is just
    // a character of its word. A line that is empty, whose program is not absolute, or whose
    // program is an empty quoted word gives no words at all; for example, "uninstall -q" gives
    // nothing rather than two words.
    const CaseC cases[] = {
        {"/opt/fetchmere/uninstall", {"/opt/fetchmere/uninstall"}},
        {"  /opt/un  -q   --all ", {"/opt/un", "-q", "--all"}},
        {"\"/opt/my files/un\" \"a b\"", {"/opt/my files/un", "a b"}},
        {"/bin/un;rm -rf x", {"/bin/un;rm", "-rf", "x"}},
        {"uninstall -q", {}},
        {"", {}},
        {"\"\" /bin/un", {}},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(UninstallCommandC::SplitCommandLine(c.line), c.words) << c.line;
    }
}

class UninstallRunTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so scratch_ exists before user_ and machine_ ask it
    // for paths.
    UninstallRunTest()
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")) {}

    void SetValue(const std::string& name, uint32_t type, const std::string& bytes) {
        platform::ScopedKeyC key;
        // Creates the product key if it is missing, then writes the bytes exactly as given, so
        // each test decides whether the text ends with a terminator.
        ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE,
                                         UninstallCommandC::kProductKey, key.Out()),
                  platform::ERROR_SUCCESS);
        ASSERT_EQ(
            platform::RegSetValue(key.Get(), name, type,
                                  {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}),
            platform::ERROR_SUCCESS);
    }

    // Runs the command and waits for the marker file a started program writes.
    bool RunsTheProgram(const std::string& marker) {
        UninstallCommandC command(UninstallCommandC::kProductKey);
        command.Execute();
        // The started program may still be running when Execute returns, so the check polls for
        // the marker instead of looking once.
        return test_support::WaitUntil([&marker] { return std::filesystem::exists(marker); });
    }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
};

TEST_F(UninstallRunTest, StartsTheUninstallerWithItsArgumentsAndNoShell) {
    // The argument holds what a shell would take for a second command: it reaches the program
    // as one word, a file name.
    const std::string marker = scratch_.File("ran; touch injected");
    // A quoted program and a quoted argument, ending in one NUL as a stored text value does.
    SetValue("UninstallString", platform::REG_SZ,
             "\"/usr/bin/touch\" \"" + marker + "\"" + std::string(1, '\0'));
    EXPECT_TRUE(RunsTheProgram(marker));
    // Neither the scratch folder nor the current folder may hold the file a second command would
    // have made.
    EXPECT_FALSE(std::filesystem::exists(scratch_.File("injected")));
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

TEST_F(UninstallRunTest, AValueWithoutItsTerminatorIsReadWhole) {
    const std::string marker = scratch_.File("whole");
    // There is no NUL at the end, and the whole byte run must still be taken as the text.
    SetValue("UninstallString", platform::REG_SZ, "/usr/bin/touch " + marker);
    EXPECT_TRUE(RunsTheProgram(marker));
}

TEST_F(UninstallRunTest, NothingHappensWithoutAUsableValue) {
    UninstallCommandC command(UninstallCommandC::kProductKey);
    command.Execute();  // no key
    SetValue("Other", platform::REG_SZ, "/usr/bin/true");
    command.Execute();  // no value
    // Four bytes stored under a number type, not text, so Execute must ignore them.
    SetValue("UninstallString", platform::REG_DWORD, "abcd");
    command.Execute();  // not a text
    SetValue("UninstallString", platform::REG_SZ, std::string("touch x") + '\0');
    command.Execute();  // no absolute path
    // None of the four Execute calls may start anything; running the relative "touch x" would have
    // made x in the current folder.
    EXPECT_FALSE(std::filesystem::exists("x"));
}

}  // namespace

}  // namespace host
