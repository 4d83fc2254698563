/*
 * Tests ProcessC and RunProgram: arguments arriving as given, only the standard descriptors passed
 * on, exit codes told apart from deaths by signal, errors for programs that cannot run, running as
 * another user, and timed waits. Most tests start /bin/sh -c with a script. An ended process's
 * poll descriptor becomes readable and TryAcquire keeps succeeding after it ends; a running
 * process shows neither.
 */
#include "platform/shell/process.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <gtest/gtest.h>

#include "platform/shell/last_error.h"
#include "tests/support/other_user.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::ProcessC;
using std::chrono::milliseconds;

bool PollsReadable(const ProcessC& process) {
    pollfd entry{process.GetPollFd(), POLLIN, 0};
    return poll(&entry, 1, 0) == 1;
}

std::unique_ptr<ProcessC> StartShell(const std::string& script) {
    // With sh -c, any argument after the script becomes $0, and the ones after that become $1 and
    // on.
    return ProcessC::Start("/bin/sh", {"-c", script});
}

TEST(Process, ExitCodeCanBeReadAfterTheEnd) {
    // 255 is the highest exit status a process can return.
    for (const int expected : {0, 3, 255}) {
        const auto process = StartShell("exit " + std::to_string(expected));
        ASSERT_NE(nullptr, process);
        process->Wait();
        int code = -1;
        ASSERT_TRUE(process->GetExitCode(&code));
        EXPECT_EQ(expected, code);
        EXPECT_EQ(0, process->GetTerminatingSignal());
        EXPECT_TRUE(PollsReadable(*process));
        EXPECT_TRUE(process->TryAcquire());
        // Unlike a change notification, no re-arm exists here: TryAcquire succeeds every time.
        EXPECT_TRUE(process->TryAcquire());  // an ended process stays signalled
    }
}

TEST(Process, ArgumentsReachTheProgramAsGiven) {
    int code = -1;
    ASSERT_TRUE(platform::RunProgram(
        "/bin/sh",
        {"-c", R"(test "$#" = 3 && test "$1" = "a b" && test "$2" = '"*"' && test -z "$3")", "sh",
         "a b", "\"*\"", ""},
        &code));
    EXPECT_EQ(0, code);
}

TEST(Process, ProgramGetsOnlyTheStandardDescriptors) {
    // dup makes a descriptor without close-on-exec, so only the launcher can keep it from the
    // child; the script checks that its number is absent there.
    const int inheritable = dup(STDIN_FILENO);
    ASSERT_GE(inheritable, 0);
    int code = -1;
    const bool ran = platform::RunProgram(
        "/bin/sh", {"-c", "test ! -e /proc/self/fd/" + std::to_string(inheritable)}, &code);
    // Closed before the ASSERT so a failure cannot leak it.
    close(inheritable);
    ASSERT_TRUE(ran);
    EXPECT_EQ(0, code);
}

TEST(Process, DeathBySignalIsNoExitCode) {
    // $$ is the shell's own id, so the shell kills itself.
    const auto process = StartShell("kill -TERM $$");
    ASSERT_NE(nullptr, process);
    process->Wait();
    int code = -1;
    EXPECT_FALSE(process->GetExitCode(&code));
    EXPECT_EQ(SIGTERM, process->GetTerminatingSignal());

    // RunProgram reports a death by signal as failure, with EINTR.
    EXPECT_FALSE(platform::RunProgram("/bin/sh", {"-c", "kill -KILL $$"}, &code));
    EXPECT_EQ(EINTR, platform::GetLastShellError());
}

TEST(Process, ProgramThatCannotRunFailsToStart) {
    const test_support::ScratchDirC dir;
    const struct {
        std::string program;
        int error;
    } cases[] = {
        {dir.File("missing"), ENOENT},
        {dir.Write("not-executable", "#!/bin/sh\n"), EACCES},
        {dir.Path().string(), EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(nullptr, ProcessC::Start(c.program, {}));
        EXPECT_EQ(c.error, platform::GetLastShellError());
        int code = -1;
        EXPECT_FALSE(platform::RunProgram(c.program, {}, &code));
    }
}

TEST(Process, AProgramStartedAsAnotherUserRunsWithItsIdsAndEnvironment) {
    if (!test_support::CanRunAsOtherUser()) {
        GTEST_SKIP() << "runs a program as a second, unprivileged user, which only root can do";
    }
    const test_support::ScratchDirC dir;
    const std::string theirs = dir.File("theirs");
    // Mode 0700 and the chown below make this folder writable only by the other user.
    ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(chown(theirs.c_str(), test_support::kOtherUserId, test_support::kOtherGroupId), 0);
    if (!test_support::LetOtherUserReach(theirs)) {
        GTEST_SKIP() << "the other user cannot reach the test's folders (a folder above the "
                        "build keeps others out)";
    }
    platform::ProcessUserC user;
    user.uid = test_support::kOtherUserId;
    user.gid = test_support::kOtherGroupId;
    user.groups = {test_support::kOtherGroupId};
    // The expected output "hello none" shows the child got this variable, and no HOME.
    user.environment = {"FM_GREETING=hello"};
    const std::string file = theirs + "/made";
    const auto process = ProcessC::StartAsUser(
        "/bin/sh", {"-c", "printf '%s %s' \"$FM_GREETING\" \"${HOME:-none}\" > \"$0\"", file},
        user);
    ASSERT_NE(nullptr, process);
    process->Wait();
    int code = -1;
    ASSERT_TRUE(process->GetExitCode(&code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test_support::ReadFile(file), "hello none");
    struct stat made {};
    ASSERT_EQ(stat(file.c_str(), &made), 0);
    // The file's owner and group prove the child ran with the other user's ids.
    EXPECT_EQ(made.st_uid, test_support::kOtherUserId);
    EXPECT_EQ(made.st_gid, test_support::kOtherGroupId);

    // The other user may not start what only root may run.
    const std::string mine = dir.Write("mine", "#!/bin/sh\n");
    // Mode 0700 on a file owned by the test's user denies the other user execute permission, so
    // StartAsUser fails with EACCES.
    ASSERT_EQ(chmod(mine.c_str(), 0700), 0);
    EXPECT_EQ(nullptr, ProcessC::StartAsUser(mine, {}, user));
    EXPECT_EQ(EACCES, platform::GetLastShellError());
}

TEST(Process, WaitWithTimeOutLeavesARunningProgramAlone) {
    const auto process = ProcessC::Start("/bin/sleep", {"60"});
    ASSERT_NE(nullptr, process);
    // A 10 ms wait returns false; the poll, TryAcquire, exit code and signal checks below confirm
    // the process was left running.
    EXPECT_FALSE(process->Wait(milliseconds(10)));
    EXPECT_FALSE(PollsReadable(*process));
    EXPECT_FALSE(process->TryAcquire());
    int code = -1;
    EXPECT_FALSE(process->GetExitCode(&code));
    EXPECT_EQ(0, process->GetTerminatingSignal());

    ASSERT_EQ(0, kill(process->GetProcessId(), SIGKILL));
    // After SIGKILL, a long wait ends at once; the signal is reported and no exit code is given.
    EXPECT_TRUE(process->Wait(milliseconds(60000)));
    EXPECT_EQ(SIGKILL, process->GetTerminatingSignal());
    EXPECT_FALSE(process->GetExitCode(&code));
}

}  // namespace
