// The error code of the calling thread's last shell operation.
#pragma once

namespace platform {

// Every operation of platform/shell that reports by a boolean or a null pointer also sets this
// code on its thread: 0 when it worked, else the errno value of the cause (ENOENT, EEXIST, ...).
int GetLastShellError();
void SetLastShellError(int error);

}  // namespace platform
