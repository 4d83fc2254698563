// Renaming a gallery (its folder and its description file), renaming one file, and
// renumbering all files of a gallery under a common base name.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "galleries/gallery/gallery.h"
#include "galleries/gallery/gallery_listeners.h"
#include "galleries/gallery/gallery_owner.h"

namespace galleries {

namespace {

// The longest relative name that renumbering makes.
constexpr size_t kMaxNameLength = 259;
// Each number from 0 to 999 found in a name claims one slot. Refusing a set of this many entries
// or more keeps every new number below 1000, so three digits are enough.
constexpr size_t kNumberSlots = 1000;

// The base cut at its last "." and without its trailing digits.
std::string RenumberBase(const std::string& baseName) {
    // Without a dot, rfind gives npos and the whole name is kept. For example "holiday12.jpg"
    // gives "holiday", while "123.jpg" gives an empty base, so its files become plain numbers.
    std::string base = baseName.substr(0, baseName.rfind('.'));
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) {
        base.pop_back();
    }
    return base;
}

std::string GetExtension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

}  // namespace

// The description file and the listeners follow only a folder move that succeeded. The listeners
// are told even when the description file could not follow, and the result is then false.
bool GalleryC::RenameFolder(const std::string& newName) {
    if (newName == folder_.GetName()) {
        return true;
    }
    const std::string oldFolder = GetFolderPath();
    if (!folder_.MoveTo(newName)) {
        return false;
    }
    const bool moved = descriptionFile_.FollowFolderName();
    NotifyGalleryRenamed(oldFolder, GetFolderPath());
    return moved;
}

bool GalleryC::SetDescription(GalleryDescriptionC description, bool rename) {
    EnsureLoaded();
    GalleryLockHoldC hold = folder_.Hold();
    if (!ReloadIfChanged(false) || deleted_ || !hold.IsHeld()) {
        return false;
    }
    const std::string name = rename ? description.name : folder_.GetName();
    if (name != folder_.GetName()) {
        // With an owner, the rename goes through it, so the owner files the gallery under its new
        // name.
        const bool renamed =
            owner_ != nullptr ? owner_->RenameGallery(this, name) : RenameFolder(name);
        if (!renamed) {
            return false;
        }
    }
    description_ = std::move(description);
    // The stored name stays empty because the folder name is the gallery's name; MakeContents
    // writes it back from the folder.
    description_.name.clear();
    SaveOrKeepChanges();
    return true;
}

bool GalleryC::RenameFile(GalleryFileC* file, const std::string& newName) {
    if (!EnsureLoaded() || file == nullptr) {
        return false;
    }
    GalleryLockHoldC hold = folder_.Hold();
    // The file must be the one this gallery holds under that name, and it must still be undeleted
    // after the reload.
    if (!ReloadIfChanged(false) || !hold.IsHeld() || file->IsDeleted() ||
        FindFileByName(file->GetName()) != file || !files_.Move(file, newName)) {
        return false;
    }
    SaveOrKeepChanges();
    return true;
}

// Reads the last run of digits before the last dot, wherever it sits: "img_042.jpg" gives 42 and
// "a1b.jpg" gives 1. A name with no dot, a leading dot or no digits gives -1, as does one whose
// only digit is its first character.
int GalleryC::NumberInName(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return -1;
    }
    size_t last = dot - 1;
    while (last > 0 && !std::isdigit(static_cast<unsigned char>(fileName[last]))) {
        --last;
    }
    if (last == 0) {
        return -1;
    }
    size_t first = last;
    while (first > 0 && std::isdigit(static_cast<unsigned char>(fileName[first - 1]))) {
        --first;
    }
    return std::atoi(fileName.substr(first, last - first + 1).c_str());
}

bool GalleryC::RenumberFiles(const std::string& baseName) {
    if (!EnsureLoaded()) {
        return false;
    }
    GalleryLockHoldC hold = folder_.Hold();
    if (!ReloadIfChanged(false) || !hold.IsHeld()) {
        return false;
    }
    // The limit and the width of the numbers count every entry of the set, tombstones too;
    // only the files that are not deleted are renamed.
    const size_t entries = files_.GetSet().size();
    if (entries >= kNumberSlots) {
        return false;
    }
    std::vector<GalleryFileC*> live;
    for (GalleryFileC* file : files_.GetSet()) {
        if (!file->IsDeleted()) {
            live.push_back(file);
        }
    }
    // Files keep the order of their numbers; the others follow in file order.
    std::vector<GalleryFileC*> slots(kNumberSlots, nullptr);
    std::vector<GalleryFileC*> order;
    std::vector<GalleryFileC*> others;
    for (GalleryFileC* file : live) {
        const int n = NumberInName(file->GetFileName());
        // When two files carry the same number, the first in file order keeps the slot; the other
        // joins the unnumbered files after all numbered ones.
        if (n >= 0 && n < static_cast<int>(kNumberSlots) && slots[n] == nullptr) {
            slots[n] = file;
        } else {
            others.push_back(file);
        }
    }
    for (GalleryFileC* file : slots) {
        if (file != nullptr) {
            order.push_back(file);
        }
    }
    order.insert(order.end(), others.begin(), others.end());

    // The width counts tombstones too: a set of 42 entries gives "holiday03", and one of 150
    // entries gives "holiday003".
    const char* format = entries < 100 ? "%s%02d" : "%s%03d";
    const std::string base = RenumberBase(baseName);
    bool allRenamed = true;
    struct MoveC {
        GalleryFileC* file;
        std::string oldBase;
        std::string newBase;
    };
    std::vector<MoveC> moves;
    for (size_t k = 1; k <= order.size(); ++k) {
        GalleryFileC* file = order[k - 1];
        char numbered[kMaxNameLength + 1];
        const int length =
            std::snprintf(numbered, sizeof(numbered), format, base.c_str(), static_cast<int>(k));
        const std::string newBase = numbered + GetExtension(file->GetFileName());
        // A name that the buffer would cut, or that would pass the limit together with its folder
        // part, is not made; that file keeps its name and the result becomes false. A name that
        // would not change makes no move.
        if (length < 0 || static_cast<size_t>(length) >= sizeof(numbered) ||
            GetFolderPart(file->GetName()).size() + newBase.size() > kMaxNameLength) {
            allRenamed = false;
        } else if (newBase != file->GetFileName()) {
            moves.push_back({file, file->GetFileName(), newBase});
        }
    }
    // Every file first moves to a free name of its own, so that no move meets a name that
    // another file of the gallery still holds.
    for (auto it = moves.begin(); it != moves.end();) {
        const std::string folder(GetFolderPart(it->file->GetName()));
        std::string parked;
        // The loop always runs once, because parked starts empty. Serials count up from
        // "renumber-0-" until a name is found that no file holds.
        for (int serial = 0; parked.empty() || NameTaken(folder + parked); ++serial) {
            parked = "renumber-" + std::to_string(serial) + "-" + it->newBase;
        }
        if (files_.Move(it->file, parked)) {
            ++it;
        } else {
            allRenamed = false;
            it = moves.erase(it);
        }
    }
    for (const MoveC& move : moves) {
        // The file's old name was given up when it was parked, so a file that cannot take its new
        // name is moved back under the old one instead of staying parked.
        if (!files_.Move(move.file, move.newBase)) {
            allRenamed = false;
            files_.Move(move.file, move.oldBase);
        }
    }
    // The gallery is saved even when some moves failed, so the renames that did happen are
    // recorded.
    SaveOrKeepChanges();
    return allRenamed;
}

}  // namespace galleries
