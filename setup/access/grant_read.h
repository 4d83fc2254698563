// Read access for everyone to one file, added to the file's access-control list.
#pragma once

#include <string>

namespace setup {

// Adds read permission to every entry of the file's POSIX access ACL (the owner, the owning group,
// named users and groups, the mask and everyone else), so that every user may read the file;
// every other permission stays as it is. A file that already grants it is left unchanged. False
// when the list cannot be read or written (a missing file, for example); the file is then
// unchanged.
bool GrantReadToEveryone(const std::string& path);

// The path that the command line names: its arguments joined by single blanks, so a path with
// blanks works also when it was not quoted.
std::string PathFromArguments(int argc, const char* const* argv);

}  // namespace setup
