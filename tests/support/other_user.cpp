/*
 * Runs programs as the fixed unprivileged user. RunAsOtherUser opens any redirect files while
 * still root and gives them to that user, then forks. The child drops its groups, then its group,
 * then its user before exec, and the parent waits and turns the status into an exit code.
 * LetOtherUserReach walks from a path up to "/" and grants others the search right only on folders
 * under the sealed root.
 */
#include "tests/support/other_user.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/sealed_environment.h"

extern char** environ;

namespace test_support {

namespace {

// An open file for the child's stream, owned by the other user; -1 for none or on failure.
int OpenStream(const std::string& path) {
    if (path.empty()) {
        return -1;
    }
    // Root opens the file before the fork, so it can be created wherever root may write; fchown
    // then hands it to the user the child becomes.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0 && fchown(fd, kOtherUserId, kOtherGroupId) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool CanRunAsOtherUser() {
    return geteuid() == 0;
}

bool LetOtherUserReach(const std::string& path) {
    const std::filesystem::path sealed = GetSealedRoot();
    // Climbs until parent_path stops changing: "/a/b" checks "/a/b", then "/a", then "/", and
    // returns true there.
    for (std::filesystem::path folder = path;; folder = folder.parent_path()) {
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
            (info.st_mode & S_IXOTH) == 0) {
            // Inside means the path text begins with the sealed root's text.
            const bool inside = !sealed.empty() && folder.string().starts_with(sealed.string());
            // The 07777 mask keeps the existing permission bits, so only the search right for
            // others is added.
            if (!inside || chmod(folder.c_str(), (info.st_mode & 07777) | S_IXOTH) != 0) {
                return false;
            }
        }
        if (folder == folder.parent_path()) {
            return true;
        }
    }
}

int RunAsOtherUser(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& output, const std::string& errors) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int out = OpenStream(output);
    const int err = OpenStream(errors);
    // Only a named file that could not be opened fails the call; an empty name leaves that stream
    // inherited from this process.
    if ((!output.empty() && out < 0) || (!errors.empty() && err < 0)) {
        close(out);
        close(err);
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe after a fork: the groups go before the user.
        if ((out >= 0 && dup2(out, STDOUT_FILENO) < 0) ||
            (err >= 0 && dup2(err, STDERR_FILENO) < 0) || setgroups(0, nullptr) != 0 ||
            setgid(kOtherGroupId) != 0 || setuid(kOtherUserId) != 0) {
            // Exit 127 marks a child that could not redirect, switch user or exec.
            _exit(127);
        }
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    // The parent closes its copies, leaving the child's duplicates as the open descriptors on the
    // files.
    if (out >= 0) {
        close(out);
    }
    if (err >= 0) {
        close(err);
    }
    int status = 0;
    // A failed fork, a failed wait, or a child killed by a signal each give -1.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace test_support
