// The gallery store: the galleries of one gallery location by name, the current gallery, the
// gallery of a finished download, stepping for the navigator, deletion and retirement.
#include "galleries/store/gallery_store.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "engine/crawl/download_item.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "galleries/model/gallery_names.h"
#include "platform/shell/file_operations.h"

using engine::DownloadItemI;
using engine::LogLine;
using engine::MakeLoggedAddress;
using engine::MakeRefererAddress;
using engine::UrlC;

namespace galleries {

namespace {

// Names of 230 characters or more can be neither deleted nor retired.
constexpr size_t kMaxRetirableName = 230;
// A gallery name made from an address keeps the last this many characters.
constexpr size_t kMaxNameFromAddress = 64;
// The name given when neither the path nor the host of an address gives a usable one.
constexpr char kFallbackGalleryName[] = "Gallery";

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '@';
}

// A gallery name from an address's path or host text: its last kMaxNameFromAddress characters,
// without the extension of its last segment, every character but letters, digits, '.', '-'
// and '@' made a '-'.
std::string NameFromText(std::string text) {
    if (text.size() > kMaxNameFromAddress) {
        text = text.substr(text.size() - kMaxNameFromAddress);
    }
    const size_t slash = text.rfind('/');
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        text.resize(dot);
    }
    for (char& c : text) {
        if (!IsNameCharacter(c)) {
            c = '-';
        }
    }
    return text;
}

// Not empty, and not only dots (which covers "." and ".."). The characters left by NameFromText
// hold no separator, so such a name is one safe path component.
bool IsUsableName(const std::string& name) {
    return name.find_first_not_of('.') != std::string::npos && IsValidGalleryName(name);
}

// A folder, or a path where one can be made: the nearest part of it that exists is a folder.
// The gallery location is made only with its first gallery, so that a user who never stores
// anything finds no empty folder.
bool CanBeGalleryLocation(const GalleryDiskI& disk, const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::filesystem::path at(path);
    while (disk.Look(at.string()).kind == platform::PathKind::kNone && at.has_parent_path() &&
           at.parent_path() != at) {
        at = at.parent_path();
    }
    return disk.Look(at.string()).kind == platform::PathKind::kFolder;
}

// Enumerates the entries of a folder (never "." or ".."), in byte order of their names; false
// when the folder cannot be read.
bool ListFolder(const GalleryDiskI& disk, const std::string& folder,
                std::vector<std::string>* names) {
    names->clear();
    std::vector<GalleryDiskEntryC> entries;
    if (folder.empty() || !disk.List(folder, &entries)) {
        return false;
    }
    for (GalleryDiskEntryC& entry : entries) {
        names->push_back(std::move(entry.name));
    }
    std::sort(names->begin(), names->end());
    return true;
}

// Tells the analysis that the calling thread holds the mutex of the gallery, when there is one:
// the store's operations hold the store's mutex, which guards its galleries too
// (GalleryOwnerI::GetMutex). A build with checks aborts when the thread does not hold it.
void AssertHeldIfAny(const GalleryC* gallery) FM_ASSERT_CAPABILITY(gallery->GetMutex()) {
    if (gallery != nullptr) {
        gallery->AssertHeld();
    }
}

}  // namespace

std::string GalleryNameFromAddress(std::string_view address) {
    const UrlC url(MakeRefererAddress(address));
    if (url.GetHost() == nullptr) {
        return {};
    }
    const std::string path = url.GetPath() != nullptr ? url.GetPath() : "";
    const std::string host = url.GetHost();
    if (!path.empty()) {
        std::string name = NameFromText(path);
        if (IsUsableName(name)) {
            return UnreservedGalleryName(std::move(name));
        }
    }
    std::string name = NameFromText(host);
    if (IsUsableName(name)) {
        return UnreservedGalleryName(std::move(name));
    }
    // The host is empty or only dots and the path gave nothing usable either.
    return kFallbackGalleryName;
}

// GalleryNameLessC / GalleryMapC

bool GalleryNameLessC::operator()(const std::string& a, const std::string& b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const unsigned char cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb) {
            return ca < cb;
        }
    }
    return a.size() < b.size();
}

void GalleryMapC::Clear() {
    for (auto& entry : map_) {
        entry.second.reset();
    }
    map_.clear();
}

bool GalleryMapC::Insert(std::unique_ptr<GalleryC>&& gallery) {
    if (gallery == nullptr) {
        return false;
    }
    // Taken again when the caller holds it (a store's own gallery): the analysis cannot follow
    // the gallery's mutex into the pointer that hands the gallery over.
    std::string name;
    {
        platform::ReentrantLockC lock(gallery->GetMutex());
        name = gallery->GetName();
    }
    return map_.try_emplace(name, std::move(gallery)).second;
}

std::unique_ptr<GalleryC> GalleryMapC::Erase(GalleryC* gallery) {
    if (gallery == nullptr) {
        return nullptr;
    }
    auto it = map_.find(gallery->GetName());
    if (it == map_.end() || it->second.get() != gallery) {
        // Not under its name (it should always be): look for it by identity.
        it = std::find_if(map_.begin(), map_.end(),
                          [gallery](const auto& entry) { return entry.second.get() == gallery; });
        if (it == map_.end()) {
            return nullptr;
        }
    }
    std::unique_ptr<GalleryC> taken = std::move(it->second);
    map_.erase(it);
    return taken;
}

GalleryC* GalleryMapC::Find(const std::string& name) const {
    const auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second.get();
}

GalleryC* GalleryMapC::After(const GalleryC* gallery) const {
    if (gallery == nullptr) {
        return map_.empty() ? nullptr : map_.begin()->second.get();
    }
    for (auto it = map_.begin(); it != map_.end(); ++it) {
        if (it->second.get() == gallery) {
            ++it;
            return it == map_.end() ? nullptr : it->second.get();
        }
    }
    return nullptr;
}

GalleryC* GalleryMapC::Before(const GalleryC* gallery) const {
    if (gallery == nullptr) {
        return map_.empty() ? nullptr : map_.rbegin()->second.get();
    }
    for (auto it = map_.begin(); it != map_.end(); ++it) {
        if (it->second.get() == gallery) {
            return it == map_.begin() ? nullptr : std::prev(it)->second.get();
        }
    }
    return nullptr;
}

std::vector<GalleryC*> GalleryMapC::GetAll() const {
    std::vector<GalleryC*> all;
    all.reserve(map_.size());
    for (const auto& entry : map_) {
        all.push_back(entry.second.get());
    }
    return all;
}

// GalleryStoreC

std::unique_ptr<GalleryStoreI> CreateGalleryStore(const char* policyName) {
    return std::make_unique<GalleryStoreC>(policyName);
}

GalleryStoreC::GalleryStoreC(const char* policyName)
    : disk_(policyName != nullptr ? policyName : ""),
      listener_(this),
      policyName_(policyName != nullptr ? policyName : "") {}

GalleryStoreC::~GalleryStoreC() = default;

const char* GalleryStoreC::GetBrokerPolicyName() const {
    return policyName_.empty() ? nullptr : policyName_.c_str();
}

bool GalleryStoreC::SetRootFolder(const std::string& path) {
    platform::ReentrantLockC lock(mutex_);
    if (!rootFolder_.empty() && rootFolder_ == path) {
        return true;
    }
    if (listener_.IsAttached()) {
        LogLine("Gallery location not changed to %s: a download uses the store", path.c_str());
        return false;
    }
    if (!CanBeGalleryLocation(disk_, path)) {
        return false;
    }
    galleries_.Clear();
    currentGallery_ = nullptr;
    listener_.ClearStoredFiles();
    rootFolder_ = path;
    ScanRootFolder();
    return true;
}

std::string GalleryStoreC::GetRootFolder() const {
    platform::ReentrantLockC lock(mutex_);
    return rootFolder_;
}

void GalleryStoreC::ScanRootFolder() {
    std::vector<std::string> entries;
    if (!ListFolder(disk_, rootFolder_, &entries)) {
        return;
    }
    for (const std::string& entry : entries) {
        OpenEntry(entry);
    }
}

GalleryC* GalleryStoreC::OpenEntry(const std::string& entryName) {
    auto gallery = std::make_unique<GalleryC>(this, disk_);
    gallery->AssertHeld();
    gallery->SetJournalLimits(journalLimits_);
    if (!gallery->OpenFolder(rootFolder_, entryName)) {
        return nullptr;
    }
    if (GalleryC* holder = galleries_.Find(gallery->GetName())) {
        holder->AssertHeld();
        LogLine("Skipping gallery %s/%s: its name differs from %s only in letter case",
                rootFolder_.c_str(), entryName.c_str(), holder->GetName().c_str());
        return nullptr;
    }
    GalleryC* opened = gallery.get();
    galleries_.Insert(std::move(gallery));
    return opened;
}

GalleryC* GalleryStoreC::GetGalleryForUrl(const std::string& address, bool createNew) {
    platform::ReentrantLockC lock(mutex_);
    return GetGallery(&address, nullptr, createNew);
}

GalleryC* GalleryStoreC::GetGalleryByName(const std::string& name, bool createNew) {
    platform::ReentrantLockC lock(mutex_);
    return GetGallery(nullptr, &name, createNew);
}

GalleryC* GalleryStoreC::GetGallery(const std::string* address, const std::string* name,
                                    bool createNew) {
    std::string base;
    if (name != nullptr) {
        base = *name;
    } else if (address != nullptr) {
        base = GalleryNameFromAddress(*address);
    } else {
        return nullptr;
    }
    if (base.empty()) {
        return nullptr;
    }
    // The location keeps a name for a file of its own: the gallery takes another one, found or
    // made as any other.
    base = UnreservedGalleryName(std::move(base));
    GalleryC* found = galleries_.Find(base);
    // A retired gallery holds its key only to stay alive; nothing can be stored into it.
    if (found != nullptr) {
        found->AssertHeld();
        if (!createNew && !found->IsDeleted()) {
            return found;
        }
    }
    std::string chosen = base;
    if (found != nullptr) {
        for (int n = 0;; ++n) {
            chosen = base + std::to_string(n);
            if (!galleries_.Contains(chosen)) {
                break;
            }
        }
    }
    auto gallery = std::make_unique<GalleryC>(this, disk_);
    gallery->AssertHeld();
    gallery->SetJournalLimits(journalLimits_);
    if (!gallery->CreateFolder(rootFolder_, chosen)) {
        return nullptr;
    }
    GalleryC* created = gallery.get();
    if (!galleries_.Insert(std::move(gallery))) {
        return nullptr;  // cannot happen: the key was free
    }
    return created;
}

bool GalleryStoreC::IsItemStored(const DownloadItemI& item) {
    platform::ReentrantLockC lock(mutex_);
    GalleryC* gallery = currentGallery_;
    if (gallery == nullptr) {
        const char* referer = item.GetReferer();
        const std::string name = referer != nullptr ? GalleryNameFromAddress(referer) : "";
        gallery = name.empty() ? nullptr : galleries_.Find(name);
    }
    AssertHeldIfAny(gallery);
    return gallery != nullptr && gallery->HasFileForItem(item);
}

GalleryFileC* GalleryStoreC::StoreItem(DownloadItemI& item, StoreRefusalC* refusal) {
    platform::ReentrantLockC lock(mutex_);
    GalleryC* gallery = currentGallery_;
    if (gallery == nullptr && item.GetReferer() != nullptr) {
        const std::string referer = item.GetReferer();
        gallery = GetGallery(&referer, nullptr, false);
    }
    if (gallery == nullptr) {
        LogLine("Not storing %s: no gallery takes it",
                item.GetUrl() != nullptr ? MakeLoggedAddress(item.GetUrl()).c_str() : "(no URL)");
        if (refusal != nullptr) {
            refusal->error = ENOENT;
        }
        return nullptr;
    }
    gallery->AssertHeld();
    return gallery->StoreFile(item, maintainDirs_, refusal);
}

void GalleryStoreC::SetJournalLimits(const JournalLimitsC& limits) {
    platform::ReentrantLockC lock(mutex_);
    journalLimits_ = limits;
    for (GalleryC* gallery : galleries_.GetAll()) {
        gallery->AssertHeld();
        gallery->SetJournalLimits(limits);
    }
}

void GalleryStoreC::FoldJournals() {
    platform::ReentrantLockC lock(mutex_);
    for (GalleryC* gallery : SnapshotLive()) {
        gallery->AssertHeld();
        gallery->FoldJournal();
    }
}

GalleryFileC* GalleryStoreC::GetFirstFile(GalleryC* gallery) {
    platform::ReentrantLockC lock(mutex_);
    AssertHeldIfAny(gallery);
    if (gallery == nullptr || gallery->IsEmptyOrDeleted()) {
        return nullptr;
    }
    return gallery->GetNextFile(nullptr);
}

GalleryFileC* GalleryStoreC::GetLastFile(GalleryC* gallery) {
    platform::ReentrantLockC lock(mutex_);
    AssertHeldIfAny(gallery);
    if (gallery == nullptr || gallery->IsEmptyOrDeleted()) {
        return nullptr;
    }
    return gallery->GetPreviousFile(nullptr);
}

GalleryFileC* GalleryStoreC::GetNextFile(GalleryFileC* file) {
    platform::ReentrantLockC lock(mutex_);
    GalleryC* gallery = file != nullptr ? file->GetGallery() : nullptr;
    AssertHeldIfAny(gallery);
    if (gallery == nullptr || gallery->IsEmptyOrDeleted()) {
        return nullptr;
    }
    return gallery->GetNextFile(file);
}

GalleryFileC* GalleryStoreC::GetPreviousFile(GalleryFileC* file) {
    platform::ReentrantLockC lock(mutex_);
    GalleryC* gallery = file != nullptr ? file->GetGallery() : nullptr;
    AssertHeldIfAny(gallery);
    if (gallery == nullptr || gallery->IsEmptyOrDeleted()) {
        return nullptr;
    }
    return gallery->GetPreviousFile(file);
}

GalleryFileC* GalleryStoreC::GetFirstFileOfNextGallery(GalleryC* gallery, GalleryFileC* file) {
    platform::ReentrantLockC lock(mutex_);
    const GalleryC* start = file != nullptr ? file->GetGallery() : gallery;
    // A start that is not in the map walks nothing (After gives none).
    for (GalleryC* g = galleries_.After(start); g != nullptr; g = galleries_.After(g)) {
        g->AssertHeld();
        // A gallery that cannot be loaded gives no file and is stepped over.
        GalleryFileC* first = g->IsEmptyOrDeleted() ? nullptr : g->GetNextFile(nullptr);
        if (first != nullptr) {
            return first;
        }
    }
    return nullptr;
}

GalleryFileC* GalleryStoreC::GetFirstFileOfPreviousGallery(GalleryC* gallery, GalleryFileC* file) {
    platform::ReentrantLockC lock(mutex_);
    const GalleryC* start = file != nullptr ? file->GetGallery() : gallery;
    for (GalleryC* g = galleries_.Before(start); g != nullptr; g = galleries_.Before(g)) {
        g->AssertHeld();
        // A gallery that cannot be loaded gives no file and is stepped over.
        GalleryFileC* first = g->IsEmptyOrDeleted() ? nullptr : g->GetNextFile(nullptr);
        if (first != nullptr) {
            return first;
        }
    }
    return nullptr;
}

bool GalleryStoreC::DeleteFile(bool recycle, GalleryFileC* file) {
    platform::ReentrantLockC lock(mutex_);
    if (file == nullptr || file->IsDeleted()) {
        return false;
    }
    GalleryC* gallery = file->GetGallery();
    if (gallery == nullptr) {
        return false;
    }
    gallery->AssertHeld();
    const std::string path = file->GetPath();
    gallery->DeleteFile(recycle, file);
    const bool deleted =
        file->IsDeleted() && (path.empty() || disk_.Look(path).kind == platform::PathKind::kNone);
    // Judged again under the gallery lock: another writer may store into it meanwhile.
    if (gallery->IsEmpty() && IsRetirable(*gallery)) {
        gallery->DeleteGalleryLeftEmpty(recycle);
        FileAsRetiredIfDeleted(gallery);
    }
    return deleted;
}

bool GalleryStoreC::DeleteGallery(bool recycle, GalleryC* gallery) {
    platform::ReentrantLockC lock(mutex_);
    AssertHeldIfAny(gallery);
    if (gallery == nullptr || gallery->IsDeleted()) {
        return false;
    }
    const std::string folder = gallery->GetFolderPath();
    RetireGallery(gallery, true, recycle);
    return gallery->IsDeleted() &&
           (folder.empty() || disk_.Look(folder).kind == platform::PathKind::kNone);
}

void GalleryStoreC::RetireGallery(GalleryC* gallery, bool onDisk, bool recycle) {
    if (!IsRetirable(*gallery)) {
        return;
    }
    gallery->DeleteGallery(onDisk, recycle);
    FileAsRetiredIfDeleted(gallery);
}

bool GalleryStoreC::IsRetirable(const GalleryC& gallery) {
    return gallery.GetName().size() < kMaxRetirableName;
}

void GalleryStoreC::FileAsRetiredIfDeleted(GalleryC* gallery) {
    if (gallery->IsDeleted()) {
        FileAsRetired(gallery);  // not one whose folder could not be taken off the disk
    }
}

void GalleryStoreC::FileAsRetired(GalleryC* gallery) {
    const std::string name = gallery->GetName();
    std::string key;
    for (int n = 0;; ++n) {
        key = name + ".Deleted." + std::to_string(n);
        if (!galleries_.Contains(key)) {
            break;
        }
    }
    std::unique_ptr<GalleryC> taken = galleries_.Erase(gallery);
    gallery->SetName(key);
    if (taken != nullptr) {
        galleries_.Insert(std::move(taken));
    }
}

void GalleryStoreC::RefreshGallery(GalleryC* gallery) {
    platform::ReentrantLockC lock(mutex_);
    AssertHeldIfAny(gallery);
    if (gallery == nullptr || gallery->IsDeleted()) {
        return;
    }
    gallery->ReloadIfChanged(false);
    if (gallery->IsDeleted()) {
        RetireGallery(gallery, false, true);
    }
}

void GalleryStoreC::RefreshAll(bool force) {
    platform::ReentrantLockC lock(mutex_);
    std::vector<std::string> entries;
    if (!ListFolder(disk_, rootFolder_, &entries)) {
        return;
    }
    for (GalleryC* gallery : SnapshotLive()) {
        gallery->AssertHeld();
        gallery->SetScanMark(true);
    }
    // Folders whose names differ from a gallery's only in letter case; see below.
    std::vector<std::string> others;
    for (const std::string& entry : entries) {
        GalleryC* gallery = galleries_.Find(entry);
        AssertHeldIfAny(gallery);
        if (gallery != nullptr && gallery->IsDeleted()) {
            // A retired gallery's key only keeps it alive: a folder of that name (another
            // window's gallery, named after a page) is a gallery of its own.
            FileAsRetired(gallery);
            gallery = nullptr;
        }
        if (gallery != nullptr) {
            // A folder whose name differs from the gallery's only in letter case is another
            // folder: it does not keep the gallery alive.
            if (gallery->GetName() == entry) {
                gallery->ReloadIfChanged(force);
                gallery->SetScanMark(false);
            } else {
                others.push_back(entry);
            }
        } else if (GalleryC* opened = OpenEntry(entry)) {
            opened->AssertHeld();
            opened->SetScanMark(false);
        }
    }
    for (GalleryC* gallery : SnapshotLive()) {
        gallery->AssertHeld();
        if (gallery->GetScanMark()) {
            gallery->SetScanMark(false);
            RetireGallery(gallery, false, true);
        }
    }
    // Such a folder becomes the gallery of its name once the other gallery has gone; while it
    // is there, the folder stays skipped (logged once, by the scan of SetRootFolder).
    for (const std::string& entry : others) {
        if (!galleries_.Contains(entry)) {
            OpenEntry(entry);
        }
    }
}

std::vector<GalleryC*> GalleryStoreC::SnapshotLive() const {
    std::vector<GalleryC*> live;
    for (GalleryC* gallery : galleries_.GetAll()) {
        gallery->AssertHeld();
        if (!gallery->IsDeleted()) {
            live.push_back(gallery);
        }
    }
    return live;
}

bool GalleryStoreC::HasGalleries() {
    platform::ReentrantLockC lock(mutex_);
    return GetFirstFileOfNextGallery(nullptr, nullptr) != nullptr;
}

bool GalleryStoreC::ForEach(GalleryCallback callback, void* context) {
    std::vector<GalleryC*> galleries;
    {
        platform::ReentrantLockC lock(mutex_);
        galleries = SnapshotLive();
    }
    if (callback == nullptr) {
        return true;
    }
    for (GalleryC* gallery : galleries) {
        if (!callback(gallery, context)) {
            return false;
        }
    }
    return true;
}

GalleryC* GalleryStoreC::FindGallery(const std::string& name) {
    platform::ReentrantLockC lock(mutex_);
    return galleries_.Find(name);
}

bool GalleryStoreC::RenameGallery(GalleryC* gallery, const std::string& newName) {
    platform::ReentrantLockC lock(mutex_);
    if (gallery == nullptr) {
        return false;
    }
    gallery->AssertHeld();
    const GalleryC* holder = galleries_.Find(newName);
    if (holder != nullptr && holder != gallery) {
        return false;
    }
    std::unique_ptr<GalleryC> taken = galleries_.Erase(gallery);
    const bool renamed = gallery->RenameFolder(newName);
    if (taken != nullptr && !galleries_.Insert(std::move(taken))) {
        // Cannot happen: the old key was the gallery's and the new one was free. Keep the
        // gallery alive (pointers to it must stay valid) rather than lose it.
        LogLine("Gallery %s could not be filed again", gallery->GetName().c_str());
        static_cast<void>(taken.release());
    }
    return renamed;
}

}  // namespace galleries
