/*
 * Starts programs and follows them to their end. Start spawns with a clean signal and descriptor
 * setup; StartAsUser forks, takes on the given groups and user and execs, reporting a failure
 * through a pipe; both hand the child to Adopt, which opens a pidfd for it. Wait and TryAcquire
 * poll that descriptor, which turns readable when the child ends, and Collect reaps the child
 * once, keeping its status for GetExitCode and GetTerminatingSignal.
 */
#include "platform/shell/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/shell/last_error.h"

extern char** environ;

namespace platform {

namespace {

// Waits until the descriptor polls readable or `timeoutMs` passed (-1: no limit).
bool PollReadable(int fd, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, timeoutMs);
        if (ready >= 0) {
            return ready > 0;
        }
        if (errno != EINTR) {
            return false;
        }
        // After an interrupted poll only the time still left is waited for; with -1 the wait stays
        // unlimited and with 0 it stays a single check.
        if (timeoutMs > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            timeoutMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
    }
}

// How a program starts: with default signal handling and no blocked signals, whatever this
// process's threads have set up, and with no descriptors but standard input, output and error.
class SpawnSetupC {
public:
    SpawnSetupC() {
        posix_spawnattr_init(&attributes_);
        sigset_t set;
        sigemptyset(&set);
        posix_spawnattr_setsigmask(&attributes_, &set);
        // Every signal goes back to its default action except SIGKILL and SIGSTOP, whose handling
        // cannot be changed.
        sigfillset(&set);
        sigdelset(&set, SIGKILL);
        sigdelset(&set, SIGSTOP);
        posix_spawnattr_setsigdefault(&attributes_, &set);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_init(&actions_);
        // Every descriptor above standard error is closed in the child, also those without
        // close-on-exec.
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    }
    ~SpawnSetupC() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetupC(const SpawnSetupC&) = delete;
    SpawnSetupC& operator=(const SpawnSetupC&) = delete;

    const posix_spawnattr_t* Attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

}  // namespace

std::unique_ptr<ProcessC> ProcessC::Start(const std::string& program,
                                          const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The program name comes first and a null ends the list, so two arguments make four entries.
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    const SpawnSetupC setup;
    pid_t pid = 0;
    // posix_spawn gives its error as its result, not through errno.
    const int error = posix_spawn(&pid, program.c_str(), setup.Actions(), setup.Attributes(),
                                  argv.data(), environ);
    if (error != 0) {
        SetLastShellError(error);
        return nullptr;
    }
    return Adopt(pid);
}

std::unique_ptr<ProcessC> ProcessC::StartAsUser(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const ProcessUserC& user) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : user.environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    // The child tells why it could not start through the pipe, which its start closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        SetLastShellError(errno);
        return nullptr;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe after a fork: the signals as Start leaves them, no
        // descriptor but the standard three, the groups before the user.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal) {
            if (signal != SIGKILL && signal != SIGSTOP) {
                sigaction(signal, &standard, nullptr);
            }
        }
        // Descriptors above standard error are only marked close-on-exec, so report[1] stays open
        // for the error report until execve succeeds.
        close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
        // The groups and the group id go before the user id, since after setuid the process may no
        // longer change them.
        if (setgroups(user.groups.size(), user.groups.data()) == 0 && setgid(user.gid) == 0 &&
            setuid(user.uid) == 0) {
            execve(program.c_str(), argv.data(), envp.data());
        }
        const int cause = errno;
        (void)!write(report[1], &cause, sizeof cause);
        // _exit leaves out the atexit handlers and stream flushing of the copied parent state.
        _exit(127);
    }
    // Closing the parent's write end lets read see end of file once the child's copy closes.
    close(report[1]);
    if (pid < 0) {
        const int cause = errno;
        close(report[0]);
        SetLastShellError(cause);
        return nullptr;
    }
    int cause = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &cause, sizeof cause);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // A whole errno value means the child failed before running the program; it has already exited
    // with 127 and is reaped here.
    if (got == static_cast<ssize_t>(sizeof cause)) {
        waitpid(pid, nullptr, 0);
        SetLastShellError(cause);
        return nullptr;
    }
    return Adopt(pid);
}

std::unique_ptr<ProcessC> ProcessC::Adopt(pid_t pid) {
    // Called directly: the C library's declaration of pidfd_open lacks C linkage for C++.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // Without a handle the program could never be waited for: take it back.
        const int cause = errno;
        // The child is killed and reaped so that it does not run on unwatched or stay a zombie.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        SetLastShellError(cause);
        return nullptr;
    }
    SetLastShellError(0);
    return std::unique_ptr<ProcessC>(new ProcessC(pid, pidfd));
}

ProcessC::~ProcessC() {
    close(pidfd_);
}

bool ProcessC::Collect() {
    if (!ended_) {
        int status = 0;
        // WNOHANG: a result of 0 means still running, and Collect keeps reporting false.
        const pid_t result = waitpid(pid_, &status, WNOHANG);
        if (result == pid_) {
            ended_ = true;
            status_ = status;
        } else if (result < 0 && errno == ECHILD) {
            // Collected elsewhere (SIGCHLD ignored): ended, with neither exit code nor signal.
            ended_ = true;
            status_ = -1;
        }
    }
    return ended_;
}

bool ProcessC::Wait(std::chrono::milliseconds timeout) {
    if (ended_) {
        return true;
    }
    // A negative time-out becomes a single check; the pidfd turns readable when the child ends.
    const int ms = timeout.count() < 0 ? 0 : static_cast<int>(timeout.count());
    return PollReadable(pidfd_, ms) && Collect();
}

void ProcessC::Wait() {
    // Polling with no limit; Collect is retried after each wake, since poll may also return on an
    // error.
    while (!Collect()) {
        PollReadable(pidfd_, -1);
    }
}

bool ProcessC::GetExitCode(int* code) {
    if (!Collect() || !WIFEXITED(status_)) {
        return false;
    }
    *code = WEXITSTATUS(status_);
    return true;
}

int ProcessC::GetTerminatingSignal() {
    return Collect() && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

// Not consuming: once ended, every later call is true.
bool ProcessC::TryAcquire() {
    return Wait(std::chrono::milliseconds(0));
}

bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                int* exitCode) {
    const std::unique_ptr<ProcessC> process = ProcessC::Start(program, arguments);
    if (!process) {
        return false;
    }
    process->Wait();
    if (!process->GetExitCode(exitCode)) {
        // A program that ended by a signal, or whose status was collected elsewhere, has no exit
        // code and reports EINTR.
        SetLastShellError(EINTR);
        return false;
    }
    return true;
}

}  // namespace platform
