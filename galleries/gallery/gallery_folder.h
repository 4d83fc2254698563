// A gallery's folder on disk: where it is (the gallery location, and the gallery's name, which
// names the folder), the disk that the gallery works through (gallery_disk.h, not owned), the
// gallery lock that serialises changes to it across processes, and what is done to the folder
// as a whole: making it, telling which names are taken on disk, removing
// what a killed writer left, moving it to a new name and deleting it. It knows the gallery's
// files only as the set it is handed for a call, and the gallery's own entries by the names it
// is told; it owns neither.
//
// A folder whose location is empty or whose name is no valid gallery name is none: a gallery
// read from a document shown in the browser has a name but no folder, and no paths.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "galleries/disk/gallery_disk.h"
#include "galleries/gallery/gallery_lock.h"
#include "galleries/model/gallery_file_set.h"

namespace galleries {

class GalleryFolderC {
public:
    // A folder worked on through `disk`, which outlives it.
    explicit GalleryFolderC(GalleryDiskI& disk) : disk_(disk) {}
    GalleryFolderC(const GalleryFolderC&) = delete;
    GalleryFolderC& operator=(const GalleryFolderC&) = delete;

    GalleryDiskI& GetDisk() const { return disk_; }
    // Says where the folder is; nothing on disk is touched.
    void Place(std::string location, std::string name);
    // Gives the gallery a name; nothing on disk is touched (MoveTo moves the folder).
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetLocation() const { return location_; }
    const std::string& GetName() const { return name_; }

    bool HasFolder() const;
    // Empty without folder.
    std::string GetPath() const;
    // The path of a name relative to the folder (MakeGalleryPath).
    std::string PathOf(std::string_view relativeName) const;
    // The folder is on disk, as a folder.
    bool IsOnDisk() const;
    // Holds the gallery lock for the scope of the hold (GalleryLockC::Acquire; without folder
    // there is nothing to lock, and the hold counts as held).
    GalleryLockHoldC Hold() { return GalleryLockHoldC(&lock_, GetPath()); }

    // Makes the folder; true when it is there.
    bool Create() const;
    // An entry of that relative name is on disk.
    bool HasEntry(std::string_view relativeName) const;
    // One of the folders that the relative name ("a\\b\\c.jpg") leads through is a symbolic
    // link: a file stored there could land outside the gallery.
    bool LeadsThroughALink(std::string_view relativeName) const;
    // Under the gallery lock, once the files are loaded: removes, anywhere in the folder, the
    // copies from other file systems that a killed process did not rename into place
    // (kCopyBesidePrefix, platform/shell/file_copy.h), and beside the description file those
    // written by a killed process (kWriteBesidePrefix, engine/util/broker.h): only such names,
    // only those that no writer holds (platform/base/owner_lock.h), and never a file of
    // `files`. A file that the product did not name, whatever its name, stays.
    void SweepLeftovers(const GalleryFileSetC& files) const;
    // Moves the folder to `newName` in its location; false, with the name unchanged, for an
    // invalid or reserved name, without folder, or when the move fails.
    bool MoveTo(const std::string& newName);
    // Under the gallery lock: moves the folder into the recycle bin, or deletes the entries that
    // are the gallery's (the files of `files` under their exact names, and the gallery's own
    // entries, `ownFileName` among them) and then the folders that are left empty. The lock file
    // goes last, just before its folder: a writer that comes for the lock by then makes a new one
    // and finds the gallery gone.
    void DeleteFromDisk(bool recycle, const GalleryFileSetC& files,
                        const std::string& ownFileName) const;

private:
    // SweepLeftovers in the folder of that relative name ("" for the gallery folder itself).
    void SweepFolder(const std::string& relativeFolder, const GalleryFileSetC& files) const;
    void DeleteContents(const std::string& relativeFolder, const GalleryFileSetC& files,
                        const std::string& ownFileName) const;

    GalleryDiskI& disk_;
    std::string location_;
    std::string name_;
    GalleryLockC lock_;
};

}  // namespace galleries
