// File operations with the platform's semantics: a move never replaces an existing target and
// works across file systems; replacing a file is an operation of its own. Every operation gives
// true when it worked and sets the thread's shell error (last_error.h) either way.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// Creates one folder; its parent must exist. An existing entry of that name fails (EEXIST).
bool CreateFolder(const std::string& path);

// Creates a folder together with its missing parents. True when the folder exists afterwards,
// also when it existed before; false when a file stands in the way (ENOTDIR, EEXIST).
bool CreateFolderTree(const std::string& path);

// Removes an empty folder (ENOTEMPTY otherwise).
bool RemoveFolder(const std::string& path);

// Deletes a file; not a folder (EISDIR).
bool DeleteFile(const std::string& path);

// Copies a file with its permissions and last-write time. An existing target is replaced only
// when `replaceExisting` is set, else the copy fails with EEXIST. The target appears whole or
// not at all.
bool CopyFile(const std::string& source, const std::string& target, bool replaceExisting);

// Moves a file or a folder; never replaces anything at the target (EEXIST). Across file systems
// it copies and then deletes the source, still creating every target entry exclusively; once the
// copy is whole the move counts as done, even when some of the source could not be deleted. A
// file is copied to a hidden file beside the target (kCopyBesidePrefix, CopyFileBeside) and
// renamed into place, so that the target never appears half written. A folder stays in its place
// until its copy is whole, and then leaves it in one step, as a move on one file system does: it
// is renamed aside to a hidden folder beside it (kMoveAsidePrefix) and deleted there, so that
// nothing is made in it through its path while it is deleted.
bool MoveFile(const std::string& source, const std::string& target);

// The start of the name of the hidden folder that a folder moved across file systems is deleted
// in: the name goes on with the moving process's id, "-" and six letters or digits. A process
// killed while it deleted one leaves it, with what was already copied whole.
inline constexpr std::string_view kMoveAsidePrefix = ".fetchmere-move-";

// Tests only: called by MoveFile when it moves a folder across file systems, with the source and
// the target, once the copy is whole and before the source leaves its place. None (the default)
// calls nothing.
using CopiedFolderHookFn = void (*)(const std::string& source, const std::string& target);
void SetCopiedFolderHookForTesting(CopiedFolderHookFn hook);

// Moves a file over `target`, replacing the file that is there. Meant for a file written
// beside its target and then put in its place; across file systems the target is still
// replaced in one step. A folder as source fails (EISDIR).
bool ReplaceFile(const std::string& source, const std::string& target);

enum class PathKind { kNone, kFile, kFolder };

// What the path names, following links. Anything that is not a folder counts as a file, a link
// that leads nowhere too (its name is taken).
PathKind GetPathKind(const std::string& path);
bool PathExists(const std::string& path);

// The last-write time of a file or folder as the platform's file time: 100-nanosecond intervals
// since 1601-01-01 UTC.
bool GetFileWriteTime(const std::string& path, uint64_t* fileTime);

// A time of the file system as the platform's file time; false for a time before 1601.
bool ToFileTime(const timespec& time, uint64_t* fileTime);

}  // namespace platform
