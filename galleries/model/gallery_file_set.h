// The files of a gallery: the set that holds them, tombstones included, in file order, and the
// lookup of the files that are not deleted by address, kept in step with it. A deleted file
// stays in the set as a tombstone: marked deleted, with a name and an address that no file on
// disk and no address can have.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "galleries/model/gallery_file.h"
#include "galleries/model/gallery_names.h"

namespace galleries {

// Orders the files of a gallery by name (CompareFileNames); names are looked up directly.
struct FileNameLessC {
    using is_transparent = void;
    bool operator()(const GalleryFileC* a, const GalleryFileC* b) const {
        return CompareFileNames(a->GetName(), b->GetName()) < 0;
    }
    bool operator()(const GalleryFileC* a, std::string_view b) const {
        return CompareFileNames(a->GetName(), b) < 0;
    }
    bool operator()(std::string_view a, const GalleryFileC* b) const {
        return CompareFileNames(a, b->GetName()) < 0;
    }
};
using GalleryFileSetC = std::set<GalleryFileC*, FileNameLessC>;

// Owns its files. A file's name and address change only through this class while it is in the
// set (the lookups would lose it otherwise).
class GalleryFilesC {
public:
    GalleryFilesC() = default;
    ~GalleryFilesC();
    GalleryFilesC(const GalleryFilesC&) = delete;
    GalleryFilesC& operator=(const GalleryFilesC&) = delete;

    // The set itself, for walks that change no name or address.
    const GalleryFileSetC& GetSet() const { return set_; }
    // The number of files that are not deleted.
    int GetLiveCount() const { return static_cast<int>(set_.size()) - tombstones_; }

    // Takes the file in; none, with the file deleted, when the set holds its name.
    GalleryFileC* Add(std::unique_ptr<GalleryFileC> file);
    GalleryFileC* FindByName(std::string_view name) const;
    // The first in file order of the files that are not deleted with that address.
    GalleryFileC* FindByAddress(std::string_view address) const;
    // A file that is not deleted with that address is on disk.
    bool HasOnDisk(const std::string& address) const;

    // Stepping over the files that are not deleted, in file order; none gives the first (last).
    GalleryFileC* GetNext(const GalleryFileC* file) const;
    GalleryFileC* GetPrevious(const GalleryFileC* file) const;
    // The 1-based position among the files that are not deleted; 0 when deleted or not found.
    int GetPosition(const GalleryFileC* file) const;

    // Moves a file of the set to `newBase` in its folder, on disk (GalleryFileC::Rename) and in
    // the set; false when another file of the set holds the new name or the move fails.
    bool Move(GalleryFileC* file, const std::string& newBase);
    // Gives files of the set the names that another writer gave them, all at once, so that
    // names that were swapped find room; nothing moves on disk. A file whose new and old names
    // are both held by then is forgotten like a deleted one.
    void TakeNames(const std::vector<std::pair<GalleryFileC*, std::string>>& renamed);
    // Makes tombstones of the files (those deleted already are left as they are), in file
    // order; they stay in the set.
    void MakeTombstones(const std::vector<GalleryFileC*>& files);

private:
    // The address lookup follows the files that are not deleted; a file's address changes only
    // between these two calls.
    void IndexAddress(GalleryFileC* file);
    void UnindexAddress(GalleryFileC* file);

    GalleryFileSetC set_;  // owned
    // The files of the set that are not deleted, by address.
    std::unordered_multimap<std::string, GalleryFileC*> addresses_;
    int tombstones_ = 0;  // also the number of the next tombstone's name
};

}  // namespace galleries
