// Starting a program and waiting for it to end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/waitable.h"

namespace platform {

// A program started by this process. The object is the handle of the process: it can be waited
// for, with a time-out or for good, and its outcome read at any time after it ended. One thread
// uses an object at a time. Destroying the object does not stop the program; a program that
// still runs then is collected by the system only when this process ends.
// Another user for a program to run as: its ids, its supplementary groups and the whole
// environment the program gets ("NAME=value" each).
struct ProcessUserC {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
    std::vector<std::string> environment;
};

class ProcessC : public WaitableI {
public:
    // Starts the program file `program` (a path; PATH is not searched) with `arguments` following
    // its own name, in this process's environment and working folder, with no shell in between.
    // Null when it could not be started (missing, not executable, ...); GetLastShellError tells
    // why.
    static std::unique_ptr<ProcessC> Start(const std::string& program,
                                           const std::vector<std::string>& arguments);
    // The same as `user` (which only a process with the right to change its ids may ask for),
    // in that user's environment. Null, with GetLastShellError telling why, when the ids could
    // not be taken or the program not started.
    static std::unique_ptr<ProcessC> StartAsUser(const std::string& program,
                                                 const std::vector<std::string>& arguments,
                                                 const ProcessUserC& user);

    ~ProcessC() override;
    ProcessC(const ProcessC&) = delete;
    ProcessC& operator=(const ProcessC&) = delete;

    // Waits up to `timeout` for the program to end; true when it has ended.
    bool Wait(std::chrono::milliseconds timeout);
    // Waits with no time limit.
    void Wait();

    // True and the exit code when the program ended by exiting. False while it runs and when a
    // signal ended it.
    bool GetExitCode(int* code);
    // The signal that ended the program; 0 while it runs and when it exited.
    int GetTerminatingSignal();

    pid_t GetProcessId() const { return pid_; }

    // Polls readable once the program has ended, and stays so.
    int GetPollFd() const override { return pidfd_; }
    // True once the program has ended; the signal is not consumed.
    bool TryAcquire() override;

private:
    ProcessC(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    // The object for a program just started; null (and the program ended) without a handle.
    static std::unique_ptr<ProcessC> Adopt(pid_t pid);
    // Collects the program's status without blocking when it has ended; true when it has.
    bool Collect();

    pid_t pid_;
    int pidfd_;
    bool ended_ = false;
    int status_ = 0;
};

// Starts the program, waits for it with no time limit and gives its exit code. False when it
// could not be started or a signal ended it (GetLastShellError is then EINTR).
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                int* exitCode);

}  // namespace platform
