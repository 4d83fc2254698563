/*
 * Forks a child that exits at once and reaps it, so the returned id names no live process.
 */
#include "tests/support/dead_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

pid_t DeadProcessId() {
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    int status = 0;
    return gone > 0 && waitpid(gone, &status, 0) == gone ? gone : -1;
}

}  // namespace test_support
