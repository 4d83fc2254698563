// Opening a file or a folder for a person, as the desktop does: the desktop's opener program
// "xdg-open", found on the search path (PATH), is started with the path and not waited for.
#pragma once

#include <string>

namespace platform {

// Starts the opener on `path` (a file: its program; a folder: the file manager). False when
// the path is empty or missing, when no opener is on the search path, or when it cannot be
// started; GetLastShellError tells why.
bool ShellOpen(const std::string& path);

}  // namespace platform
