/*
 * Keeps the shell error code per thread, so threads never see each other's codes.
 */
#include "platform/shell/last_error.h"

namespace platform {

namespace {
thread_local int last_shell_error = 0;
}  // namespace

int GetLastShellError() {
    return last_shell_error;
}

void SetLastShellError(int error) {
    last_shell_error = error;
}

}  // namespace platform
