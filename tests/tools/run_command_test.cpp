// tools/run: its command line and how a signal ends it. The script runs in a copy of the tree
// whose build, setup program, demo site and browser program are small scripts, so that what is
// tested is the run command's own work.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace {

struct RunC {
    int code = -1;
    std::string out;
    std::string err;
};

class RunCommandTest : public testing::Test {
protected:
    RunCommandTest() {
        std::filesystem::create_directories(scratch_.File("tree/tools"));
        std::filesystem::copy_file(std::string(FM_SOURCE_DIR) + "/tools/run",
                                   scratch_.File("tree/tools/run"));
        Program("tree/tools/install-deps", "exit 0\n");
        Program("bin/cmake", "exit 0\n");
        // The demo site names its address and runs until the run command ends it.
        Program("tree/build/release/apps/demo-site/fetchmere-demo-site",
                "echo http://127.0.0.1:9/\nexec sleep 100000\n");
        // The setup program installs a browser program that waits for a signal, ending as the
        // real one does: "stopped", and 128 + the signal's number.
        Program(
            "tree/build/release/setup/outer/pellurin",
            "mkdir -p \"$FETCHMERE_INSTALL_DIR\"\n"
            "printf 'exit 0\\n' > \"$FETCHMERE_INSTALL_DIR/uninstall\"\n"
            "cat > \"$FETCHMERE_INSTALL_DIR/browser\" <<'END'\n"
            "sleep 100000 &\n"
            "waiter=$!\n"
            "trap 'kill $waiter; echo stopped; exit 130' INT\n"
            "trap 'kill $waiter; echo stopped; exit 143' TERM\n"
            "echo \"$1\" > \"$BROWSER_STARTED\"\n"
            "wait $waiter\n"
            "END\n"
            "chmod +x \"$FETCHMERE_INSTALL_DIR/uninstall\" \"$FETCHMERE_INSTALL_DIR/browser\"\n");
    }

    void Program(const std::string& name, const std::string& body) {
        const std::string path = scratch_.Write(name, "#!/bin/bash\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }

    // Starts `bash tools/run ARGUMENTS` in a process group of its own, as a shell starts a
    // command; its id, which is the group's.
    pid_t Start(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"bash", scratch_.File("tree/tools/run")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> variables = {
            "PATH=" + scratch_.File("bin") + ":" + std::getenv("PATH"),
            "HOME=" + scratch_.File("home"),
            "TMPDIR=" + scratch_.Path().string(),
            "FETCHMERE_INSTALL_DIR=" + scratch_.File("product"),
            "FETCHMERE_MACHINE_DIR=" + scratch_.File("machine"),
            "BROWSER_STARTED=" + scratch_.File("started"),
        };
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, scratch_.File("out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, scratch_.File("err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = -1;
        const int spawned =
            posix_spawnp(&pid, "bash", &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        return spawned == 0 ? pid : -1;
    }

    RunC Finish(pid_t pid) {
        RunC run;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            run.code = WEXITSTATUS(status);
        }
        run.out = test_support::ReadFile(scratch_.File("out"));
        run.err = test_support::ReadFile(scratch_.File("err"));
        return run;
    }

    test_support::ScratchDirC scratch_;
};

TEST_F(RunCommandTest, HelpIsAnsweredWithZeroAndABadCommandLineWithTwo) {
    const RunC help = Finish(Start({"--help"}));
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out, "usage: bash tools/run [ADDRESS]\n");
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(Finish(Start({"-h"})).code, 0);

    const RunC extra = Finish(Start({"http://a/", "http://b/"}));
    EXPECT_EQ(extra.code, 2);
    EXPECT_EQ(extra.err, "usage: bash tools/run [ADDRESS]\n");
    const RunC empty = Finish(Start({" "}));
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("the address is empty"), std::string::npos) << empty.err;
    EXPECT_FALSE(std::filesystem::exists(scratch_.File("product")));
}

TEST_F(RunCommandTest, ASignalToTheRunEndsItWithTheBrowserProgramsCode) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(scratch_.File("started"));
        const pid_t pid = Start({});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(test_support::WaitUntil(
            [&] { return !test_support::ReadFile(scratch_.File("started")).empty(); }));
        EXPECT_EQ(test_support::ReadFile(scratch_.File("started")), "http://127.0.0.1:9/\n");
        // As a terminal's Ctrl-C or a kill of the job: the whole group.
        ASSERT_EQ(kill(-pid, signal), 0);
        const RunC run = Finish(pid);
        EXPECT_EQ(run.code, 128 + signal) << run.err;
        EXPECT_NE(run.out.find("demo site: http://127.0.0.1:9/\nstopped\n"), std::string::npos)
            << run.out;
    }
}

}  // namespace
