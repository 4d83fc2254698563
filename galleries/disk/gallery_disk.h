// What a gallery does on disk, in one place: looking at paths and folders, and every change to
// gallery folders and to the files that a gallery writes. A gallery is handed the disk it works
// through and never touches the file system around it; its store hands it the store's disk
// (BrokerGalleryDiskC), a gallery without store works on the disk directly (DirectGalleryDiskC),
// and a test may hand one that fails or ends where it wants.
//
// Reading the bytes of a file (a description file, the journal, an older list) is left to the
// readers of those files; the gallery lock (gallery_lock.h) and the download item's move of its
// data into the folder are not gallery file operations either.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/file_operations.h"

namespace galleries {

// An entry on disk as a gallery sees it.
struct GalleryDiskEntryC {
    std::string name;  // the entry's name in its folder; empty from GalleryDiskI::Look
    // What the entry is, following links (a link that leads nowhere counts as a file).
    platform::PathKind kind = platform::PathKind::kNone;
    bool link = false;  // the entry itself is a symbolic link
};

class GalleryDiskI {
public:
    virtual ~GalleryDiskI() = default;

    // What stands at the path: kind kNone and no link when nothing does.
    virtual GalleryDiskEntryC Look(const std::string& path) const = 0;
    // The entries of a folder (never "." or ".."), in no particular order; false when the folder
    // cannot be read.
    virtual bool List(const std::string& folder, std::vector<GalleryDiskEntryC>* entries) const = 0;

    // The changes. Each gives true when it worked; failure is told by the result alone.
    // Makes a folder and its missing parents; true when the folder is there afterwards.
    virtual bool CreateFolder(const std::string& path) = 0;
    // Replaces the file as a whole with the bytes in text mode (every line feed stored as a
    // carriage return and a line feed): a failed write leaves the old file as it was. No bytes
    // give false.
    virtual bool WriteFile(const std::string& path, std::string_view bytes) = 0;
    // Appends the bytes as they are with one write, making the file when it is missing.
    virtual bool AppendToFile(const std::string& path, std::string_view bytes) = 0;
    // Moves a file or folder; an existing target is never replaced.
    virtual bool Move(const std::string& source, const std::string& target) = 0;
    // Deletes a file (not a folder).
    virtual bool DeleteFile(const std::string& path) = 0;
    // Removes an empty folder.
    virtual bool RemoveFolder(const std::string& path) = 0;
    // Moves a file or folder into the recycle bin.
    virtual bool Recycle(const std::string& path) = 0;
};

}  // namespace galleries
