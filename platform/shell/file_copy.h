// Copying files and folder trees byte by byte, for moves and copies that cannot be done by
// renaming. These helpers report failure through errno; the public operations turn it into the
// thread's shell error.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/owner_lock.h"

namespace platform {

// Copies the file `source` to the new file `target`, created exclusively (an existing target
// fails with EEXIST), with the source's permissions and last-write time. A failed copy leaves
// no target behind.
bool CopyFileExclusive(const std::string& source, const std::string& target);

// The start of the name of the copy that CopyFileBeside makes: the name goes on with the
// copying process's id, "-" and six letters or digits, so that no file of the user's takes it
// by chance. Its writer holds it (owner_lock.h) from its making until it is in place, so that
// one that a killed process left can be told from one being made.
inline constexpr std::string_view kCopyBesidePrefix = ".fetchmere-copy-";

// Copies the file `source` to a new hidden file in the folder of `target` (named as
// kCopyBesidePrefix says) and gives its path, and in `hold` the copy's lock. The caller renames
// it into place, or removes it, before it lets the lock go.
bool CopyFileBeside(const std::string& source, const std::string& target, std::string* copy,
                    OwnerLockC* hold);

// Copies a file, a symbolic link (as a link) or a folder with everything in it to `target`;
// every file, folder and link is created exclusively. A failed copy leaves no target behind.
bool CopyTreeExclusive(const std::string& source, const std::string& target);

// Removes a file, a link or a folder with everything in it; links are not followed.
bool RemoveTree(const std::string& path);

}  // namespace platform
