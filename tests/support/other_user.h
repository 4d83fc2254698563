// Running a program as another, unprivileged user, for the tests of what a user without rights
// may do with what root installed. Only a process running as root can do this.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// The other user: "nobody", in its own group.
inline constexpr uid_t kOtherUserId = 65534;
inline constexpr gid_t kOtherGroupId = 65534;

// True when this process runs as root and so may run programs as the other user.
bool CanRunAsOtherUser();

// Lets the other user pass through every folder above `path` (and `path` itself when it is a
// folder) by adding the search right for others to the folders of the sealed environment
// (sealed_environment.h) that lack it; folders outside it are left as they are. False when a
// folder outside it keeps the other user out.
bool LetOtherUserReach(const std::string& path);

// Runs `program` with `arguments` as the other user (no supplementary groups) in this process's
// environment and working folder, and waits for it. Its standard output and error go to the
// files named (created or truncated by this process, then given to the other user), or stay this
// process's when empty. The exit code; -1 when it could not be started or did not exit.
int RunAsOtherUser(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& output = "", const std::string& errors = "");

}  // namespace test_support
