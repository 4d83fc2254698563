// What another user, or a mistake, can put where the product expects a private folder of the
// user's own, for the tests that such an entry is never followed, written into or removed.
#pragma once

#include <sys/stat.h>

#include <string>

namespace test_support {

enum class ForeignKind { kOtherUsersFolder, kSymbolicLink, kPlainFile, kOpenFolder };

struct ForeignEntryCaseC {
    const char* name;
    ForeignKind kind;
    const char* reason;  // why the product does not use it, as it says
};

// The four shapes, another user's folder first.
inline constexpr ForeignEntryCaseC kForeignEntryCases[] = {
    {"another user's folder", ForeignKind::kOtherUsersFolder,
     "it belongs to another user (uid 65534)"},
    {"a symbolic link", ForeignKind::kSymbolicLink, "it is a symbolic link"},
    {"a plain file", ForeignKind::kPlainFile, "it is not a folder"},
    {"a folder open to others", ForeignKind::kOpenFolder, "others may use it (mode 0755)"},
};

// Makes the entry at `path`; a link leads to the folder `linkTarget`. False when this process
// cannot make it (another user's folder needs root): the case is then skipped, with a message
// on the standard output.
bool MakeForeignEntry(const ForeignEntryCaseC& entry, const std::string& path,
                      const std::string& linkTarget);

// An entry as it stands: what it is, its owner and mode, where a link leads, a file's bytes or
// a folder's names.
struct EntryStateC {
    struct stat info {};
    std::string link;
    std::string contents;
};

EntryStateC LookAtEntry(const std::string& path);
bool operator==(const EntryStateC& one, const EntryStateC& other);

}  // namespace test_support
