// A file's last-write time, and whether a name is that of a picture.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A file time: 100-nanosecond intervals since 1601-01-01 UTC, the unit of
// platform::GetFileWriteTime. Equal times mean an unchanged file; a later write gives a greater
// time.
using FileTime = uint64_t;

// Reads the last-write time of a file that nobody is writing. Writers of the system's files
// hold an exclusive advisory lock (flock) on them while they write; the file is opened and the
// lock tried without waiting up to 5 times in a row, with no pause. False when none of the
// attempts got the file, or when its time could not be read.
bool GetFileWriteTime(const std::string& path, FileTime* time);

// What tells one state of a file from another: its last-write time and, because a writer that
// puts a whole new file in place may keep the time (two writes within the file system's time
// step, or a file put in place with its old time), its identity and size.
struct FileStampC {
    FileTime time = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    bool operator==(const FileStampC&) const = default;
};

// The file's state now, its time read as GetFileWriteTime reads it; false when it cannot be
// read, or when the file was replaced while it was read.
bool ReadFileStamp(const std::string& path, FileStampC* stamp);

// True when the text after the last "." of `name` is "jpg", "jpeg", "gif", "png" or "bmp",
// compared without regard to case.
bool IsPictureFileName(const std::string& name);

}  // namespace engine
