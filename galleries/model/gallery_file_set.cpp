/*
 * Keeps a gallery's owned files in a name-ordered set, together with a multimap from address to
 * the files that are not deleted. Whenever a name or address changes, the file is taken out of
 * both, changed and put back. Deleting a file turns it into a tombstone, named and addressed from
 * a counter-numbered format that holds characters Windows refuses in names. A tombstone stays in
 * the set but is left out of the address lookup. Stepping and position counting skip tombstones.
 */
#include "galleries/model/gallery_file_set.h"

#include <algorithm>
#include <cstdio>

#include "platform/shell/file_operations.h"

namespace galleries {

namespace {

constexpr char kTombstoneFormat[] = "?:*\".Deleted.%d";

}  // namespace

GalleryFilesC::~GalleryFilesC() {
    for (GalleryFileC* file : set_) {
        delete file;
    }
}

GalleryFileC* GalleryFilesC::Add(std::unique_ptr<GalleryFileC> file) {
    // On a name clash the unique_ptr still holds the file and deletes it on return; on success
    // ownership passes to the set through release.
    if (!set_.insert(file.get()).second) {
        return nullptr;
    }
    IndexAddress(file.get());
    return file.release();
}

GalleryFileC* GalleryFilesC::FindByName(std::string_view name) const {
    const auto it = set_.find(name);
    return it == set_.end() ? nullptr : *it;
}

// Several live files may share an address; the one whose name sorts first wins.
GalleryFileC* GalleryFilesC::FindByAddress(std::string_view address) const {
    const auto [first, last] = addresses_.equal_range(std::string(address));
    GalleryFileC* found = nullptr;
    for (auto it = first; it != last; ++it) {
        if (found == nullptr || FileNameLessC()(it->second, found)) {
            found = it->second;
        }
    }
    return found;
}

bool GalleryFilesC::HasOnDisk(const std::string& address) const {
    const auto [first, last] = addresses_.equal_range(address);
    return std::any_of(first, last, [](const auto& entry) {
        const std::string path = entry.second->GetPath();
        return !path.empty() && platform::PathExists(path);
    });
}

GalleryFileC* GalleryFilesC::GetNext(const GalleryFileC* file) const {
    // upper_bound starts after the file's name, so the file itself is never returned; the name
    // need not belong to a file of the set.
    auto it = file == nullptr ? set_.begin() : set_.upper_bound(file->GetName());
    for (; it != set_.end(); ++it) {
        if (!(*it)->IsDeleted()) {
            return *it;
        }
    }
    return nullptr;
}

GalleryFileC* GalleryFilesC::GetPrevious(const GalleryFileC* file) const {
    // lower_bound stops at the file's name, and the loop steps back before reading, so the file
    // itself is skipped.
    auto it = file == nullptr ? set_.end() : set_.lower_bound(file->GetName());
    while (it != set_.begin()) {
        --it;
        if (!(*it)->IsDeleted()) {
            return *it;
        }
    }
    return nullptr;
}

// A linear walk over the whole set, counting only live files.
int GalleryFilesC::GetPosition(const GalleryFileC* file) const {
    if (file == nullptr || file->IsDeleted()) {
        return 0;
    }
    int position = 0;
    for (const GalleryFileC* candidate : set_) {
        if (candidate->IsDeleted()) {
            continue;
        }
        ++position;
        if (candidate == file) {
            return position;
        }
    }
    return 0;
}

bool GalleryFilesC::Move(GalleryFileC* file, const std::string& newBase) {
    const std::string newName = std::string(GetFolderPart(file->GetName())) + newBase;
    const GalleryFileC* holder = FindByName(newName);
    if (holder != nullptr && holder != file) {
        return false;
    }
    // The file must leave the set and the lookup before its name changes, because both are keyed
    // on it. It goes back whether or not the rename succeeded, under whichever name it then has.
    set_.erase(file);
    UnindexAddress(file);
    const bool renamed = file->Rename(newBase);
    set_.insert(file);
    IndexAddress(file);
    return renamed;
}

void GalleryFilesC::TakeNames(const std::vector<std::pair<GalleryFileC*, std::string>>& renamed) {
    // All files of the batch leave the set first, so a name freed by one can be taken by another:
    // "a" and "b" can swap.
    for (const auto& [file, name] : renamed) {
        set_.erase(file);
    }
    for (const auto& [file, name] : renamed) {
        const std::string old = file->GetName();
        file->SetName(name);
        // When the new name is held, the old one is tried again. If a file of the batch has taken
        // that one too, the file loses its name and becomes a tombstone.
        if (!set_.insert(file).second) {
            file->SetName(old);
            if (!set_.insert(file).second) {
                // Both names are held by now.
                file->SetName({});
                MakeTombstones({file});
            }
        }
    }
}

void GalleryFilesC::MakeTombstones(const std::vector<GalleryFileC*>& files) {
    // In file order, taken before any name changes.
    GalleryFileSetC order;
    for (GalleryFileC* file : files) {
        if (!file->IsDeleted()) {
            order.insert(file);
        }
    }
    const std::vector<GalleryFileC*> removed(order.begin(), order.end());
    for (GalleryFileC* file : removed) {
        const auto it = set_.find(file->GetName());
        // The file is erased only when the set holds this very file under its name; a file already
        // out of the set, as from TakeNames, is only renamed and put in.
        if (it != set_.end() && *it == file) {
            set_.erase(it);
        }
        UnindexAddress(file);
        char tombstone[64];
        // The counter only grows, so each tombstone name is distinct and GetLiveCount can subtract
        // it from the set's size.
        std::snprintf(tombstone, sizeof(tombstone), kTombstoneFormat, tombstones_++);
        file->SetName(tombstone);
        file->SetAddress(tombstone);
        file->SetDeleted(true);
        set_.insert(file);
    }
}

void GalleryFilesC::IndexAddress(GalleryFileC* file) {
    // Tombstones and files without an address are never indexed.
    if (!file->IsDeleted() && !file->GetAddress().empty()) {
        addresses_.emplace(file->GetAddress(), file);
    }
}

void GalleryFilesC::UnindexAddress(GalleryFileC* file) {
    // Looks up by the current address, so this must run before the address changes. Only this
    // file's entry goes; others with the same address stay.
    const auto [first, last] = addresses_.equal_range(file->GetAddress());
    for (auto it = first; it != last; ++it) {
        if (it->second == file) {
            addresses_.erase(it);
            return;
        }
    }
}

}  // namespace galleries
