// Read access for everyone to one file, added to the file's access-control list.
#pragma once

#include <string>

namespace setup {

// Adds read permission to the list's entry for everyone else (the "other" entry of the file's
// POSIX access ACL), keeping every other entry and permission as it is; the entry is not subject
// to the list's mask. A file that already grants it is left unchanged. False when the list cannot
// be read or written (a missing file, for example); the file is then unchanged.
bool GrantReadToEveryone(const std::string& path);

// The path that the command line names: its arguments joined by single blanks, so a path with
// blanks works also when it was not quoted.
std::string PathFromArguments(int argc, const char* const* argv);

}  // namespace setup
