/*
 * Implements a gallery: its folder, description file and journal on one disk, its download
 * records, and the files it stores. Most public calls first run EnsureLoaded, which loads the
 * description lazily while loadPending_ is set. Storing a file runs a fixed chain: TakesFiles,
 * then, under the folder lock, TakesFileUnderLock, ChooseFreeName and HasRoomFor, and finally
 * SaveAndTakeIn. SaveAndTakeIn journals the entry before the data is saved, and writes the
 * description file when the entry could not be journaled or the journal is due. Each refusal is
 * logged, and its error is passed back through the optional StoreRefusalC.
 */
#include "galleries/gallery/gallery.h"

#include <algorithm>
#include <cerrno>

#include "engine/crawl/download_item.h"
#include "engine/util/address.h"
#include "engine/util/disk_space.h"
#include "engine/util/log_file.h"
#include "galleries/disk/direct_gallery_disk.h"
#include "galleries/format/legacy_list.h"
#include "galleries/gallery/gallery_listeners.h"
#include "galleries/gallery/gallery_owner.h"
#include "galleries/gallery/store_error.h"
#include "galleries/model/file_naming.h"
#include "platform/shell/file_operations.h"
#include "platform/shell/last_error.h"

using engine::CrawlOptionsC;
using engine::DownloadItemI;
using engine::HasRoomOnDisk;
using engine::LogLine;
using engine::MakeLoggedAddress;
using engine::MakeRefererAddress;

namespace galleries {

namespace {

// Names tried for one stored file: the plain one and the numbers 2 to 99.
constexpr int kMaxNameNumber = 100;

// OpenFolder converts a folder that holds only this list and no description file.
constexpr char kLegacyListName[] = "gallery.txt";

// The address under which a file is stored and found again: its source address without any
// login, so that no password reaches the description file.
std::string StoredAddressOf(const DownloadItemI& item) {
    // An item without a URL gives an empty address.
    return item.GetUrl() != nullptr ? MakeRefererAddress(item.GetUrl()) : std::string();
}

}  // namespace

// When no disk is given, the gallery uses the direct gallery disk.
GalleryC::GalleryC(GalleryOwnerI* owner) : GalleryC(owner, GetDirectGalleryDisk()) {}

GalleryC::GalleryC(GalleryOwnerI* owner, GalleryDiskI& disk)
    : owner_(owner),
      mutex_(owner != nullptr ? owner->GetMutex() : ownMutex_),
      disk_(disk),
      folder_(disk),
      descriptionFile_(folder_),
      journal_(disk) {}

GalleryC::~GalleryC() = default;

bool GalleryC::FoldJournal() {
    // A write happens only when the journal has waiting entries or a download record is still
    // unwritten; otherwise nothing is done and the call succeeds.
    return (!journal_.HasWaiting() && !downloadUnwritten_) || Save({}, GdfType::kGallery);
}

const char* GalleryC::GetBrokerPolicyName() const {
    return owner_ == nullptr ? nullptr : owner_->GetBrokerPolicyName();
}

std::string GalleryC::GetFolderPath() const {
    return folder_.GetPath();
}

std::string GalleryC::GetDescriptionFilePath() const {
    return descriptionFile_.GetPath();
}

bool GalleryC::CreateFolder(const std::string& location, const std::string& name) {
    // An empty location or an invalid name fails before any folder is placed or made.
    if (location.empty() || !IsValidGalleryName(name)) {
        return false;
    }
    folder_.Place(location, name);
    if (!folder_.Create()) {
        return false;
    }
    // Under the folder lock, a description file that already exists is adopted and loaded later,
    // instead of being replaced by a new empty one.
    GalleryLockHoldC hold = folder_.Hold();
    std::string existing = descriptionFile_.Find();
    if (!existing.empty()) {
        descriptionFile_.SetFileName(std::move(existing));
        loadPending_ = true;
        return true;
    }
    return Save({}, GdfType::kGallery);
}

bool GalleryC::OpenFolder(const std::string& location, const std::string& name) {
    folder_.Place(location, name);
    loadPending_ = true;
    // loadPending_ is set even when the folder is missing, so later calls try to load and fail
    // through EnsureLoaded.
    if (!HasFolder() || !folder_.IsOnDisk()) {
        return false;
    }
    std::string found = descriptionFile_.Find();
    if (found.empty()) {
        // A folder with neither a description file nor the legacy list fails without taking the
        // lock.
        if (GetDisk().Look(folder_.PathOf(kLegacyListName)).kind != platform::PathKind::kFile) {
            return false;
        }
        GalleryLockHoldC hold = folder_.Hold();
        // The search is repeated under the lock, and the list is converted only when this second
        // search still finds no description file.
        found = descriptionFile_.Find();
        if (found.empty()) {
            if (!ConvertLegacyList(GetDisk(), location, name)) {
                return false;
            }
            found = descriptionFile_.Find();
            if (found.empty()) {
                return false;
            }
            // Listeners are told only when a conversion has created the description file.
            NotifyGalleryChanged(GetFolderPath());
        }
    }
    descriptionFile_.SetFileName(std::move(found));
    return true;
}

bool GalleryC::Load() {
    GalleryLockHoldC hold = folder_.Hold();
    if (!LoadDescription()) {
        return false;
    }
    // Leftover files are swept only when the lock was really taken; a load without the lock still
    // succeeds.
    if (hold.IsHeld()) {
        folder_.SweepLeftovers(files_.GetSet());
    }
    return true;
}

bool GalleryC::LoadDescription() {
    // The journal snapshot is taken before the description file is read, and it is merged only
    // after the contents have been taken in, so its entries are applied on top of the loaded
    // state.
    GalleryJournalC::SnapshotC journal = GalleryJournalC::ReadWhole(GetFolderPath());
    GalleryContentsC contents;
    if (!descriptionFile_.Load(&contents)) {
        return false;
    }
    // Entries whose files are missing on disk are dropped before the contents replace the
    // gallery's state.
    DropEntriesNotOnDisk(&contents);
    TakeIn(std::move(contents));
    loadPending_ = false;
    MergeEntries(journal_.Adopt(std::move(journal), GetFolderPath()));
    return true;
}

bool GalleryC::EnsureLoaded() {
    return !loadPending_ || Load();
}

DownloadRecordC* GalleryC::AddDownload(const char* startPage, const CrawlOptionsC* options) {
    // The load result is ignored here, so a gallery that cannot load still gives a record.
    EnsureLoaded();
    currentDownload_ = nullptr;
    if (startPage != nullptr && options != nullptr) {
        const DownloadRecordC wanted(this, startPage, options);
        for (const auto& record : downloads_) {
            // Records without a start page are never matched here; the single-links record is
            // found through GetSingleLinksRecord.
            if (record->GetStartPage() != nullptr && record->IsSame(wanted)) {
                currentDownload_ = record.get();
                break;
            }
        }
    }
    if (currentDownload_ == nullptr) {
        downloads_.push_back(std::make_unique<DownloadRecordC>(this, startPage, options));
        currentDownload_ = downloads_.back().get();
        // Only a new record that has a start page marks the downloads as unwritten, which makes
        // the next FoldJournal write the description file. Once set, the flag is never cleared
        // here.
        downloadUnwritten_ = downloadUnwritten_ || currentDownload_->GetStartPage() != nullptr;
    }
    return currentDownload_;
}

DownloadRecordC* GalleryC::GetDownload(int index) {
    if (!EnsureLoaded() || index < 0 || index >= GetDownloadCount()) {
        return nullptr;
    }
    return downloads_[index].get();
}

GalleryDescriptionC GalleryC::GetDescription() {
    EnsureLoaded();
    GalleryDescriptionC description = description_;
    description.name = folder_.GetName();
    return description;
}

int GalleryC::GetFileCount() {
    if (!EnsureLoaded()) {
        return 0;
    }
    return files_.GetLiveCount();
}

// A gallery that is still waiting to load counts as not empty, and this const check never loads
// it.
bool GalleryC::IsEmpty() const {
    return !loadPending_ && files_.GetLiveCount() <= 0;
}

bool GalleryC::IsEmptyOrDeleted() {
    EnsureLoaded();
    return deleted_ || files_.GetLiveCount() <= 0;
}

bool GalleryC::SaveDownloadDescription(const std::string& path) {
    return !path.empty() && Save(path, GdfType::kDownload);
}

bool GalleryC::SaveFileList(const std::string& path) {
    return !path.empty() && Save(path, GdfType::kFileList);
}

bool GalleryC::HasFileForItem(const DownloadItemI& item) {
    if (!EnsureLoaded() || item.GetUrl() == nullptr) {
        return false;
    }
    // The lookup uses the stored address, which carries no login, so the same source fetched with
    // different credentials is found as already held.
    return files_.HasOnDisk(StoredAddressOf(item));
}

bool GalleryC::NameTaken(const std::string& relativeName) const {
    return FindFileByName(relativeName) != nullptr || folder_.HasEntry(relativeName);
}

GalleryFileC* GalleryC::StoreFile(DownloadItemI& item, bool keepFolders, StoreRefusalC* refusal) {
    // The logged address is made once and used for every log line of this store; an item without a
    // URL is logged as "(no URL)".
    const StoreCallC call{
        item, item.GetUrl() != nullptr ? MakeLoggedAddress(item.GetUrl()) : "(no URL)", refusal};
    if (!TakesFiles(call)) {
        return nullptr;
    }
    const std::string folder = GetFolderPath();
    GalleryLockHoldC hold = folder_.Hold();
    std::string name;
    // The checks run in order and stop at the first refusal. No name is chosen for a file that the
    // gallery already holds, and disk room is checked only once a name has been found.
    if (!TakesFileUnderLock(call, hold) || !ChooseFreeName(call, folder, keepFolders, &name) ||
        !HasRoomFor(call, folder)) {
        return nullptr;
    }
    return SaveAndTakeIn(call, folder, MakeStoredFile(item, name));
}

bool GalleryC::TakesFiles(const StoreCallC& call) {
    if (!EnsureLoaded()) {
        return RefuseStore(call, "the gallery cannot be loaded", EIO);
    }
    if (deleted_) {
        return RefuseStore(call, "the gallery is deleted", ENOENT);
    }
    if (!HasFolder()) {
        return RefuseStore(call, "the gallery has no folder", ENOENT);
    }
    return true;
}

bool GalleryC::TakesFileUnderLock(const StoreCallC& call, const GalleryLockHoldC& hold) {
    if (!ReloadIfChanged(false)) {
        return RefuseStore(call, "its changed description file cannot be read", EIO);
    }
    if (deleted_) {
        return RefuseStore(call, "the gallery was deleted meanwhile", ENOENT);
    }
    if (!hold.IsHeld()) {
        return RefuseStore(call, "the gallery lock is not held", ENOLCK);
    }
    if (HasFileForItem(call.item)) {
        LogLine("Not storing %s in %s: the gallery holds it already", call.loggedAddress.c_str(),
                folder_.GetName().c_str());
        if (call.refusal != nullptr) {
            call.refusal->held = true;
        }
        // A file that is already held is not a refusal: no error is set, only held, and the store
        // gives null.
        return false;
    }
    return true;
}

bool GalleryC::ChooseFreeName(const StoreCallC& call, const std::string& folder, bool keepFolders,
                              std::string* name) {
    int n = 1;
    *name = MakeFileName(call.item, 0, keepFolders);
    while (true) {
        // Each candidate is checked before it is looked up, so an unsafe numbered name also
        // refuses the store.
        if (!IsSafeRelativeName(*name)) {
            return RefuseStore(call, "the file name is not safe", EINVAL);
        }
        LogLine("Storing %s", MakeGalleryPath(folder, *name).c_str());
        if (!NameTaken(*name)) {
            break;
        }
        if (++n >= kMaxNameNumber) {
            return RefuseStore(call, "no numbered file name is free", EEXIST);
        }
        *name = MakeFileName(call.item, n, keepFolders);
    }
    // Only the chosen free name is checked for a symbolic link among its folders.
    if (folder_.LeadsThroughALink(*name)) {
        return RefuseStore(call, "a folder of its name is a symbolic link", ELOOP);
    }
    return true;
}

bool GalleryC::HasRoomFor(const StoreCallC& call, const std::string& folder) {
    // A negative size is taken as 0.
    const uint64_t size = static_cast<uint64_t>(std::max<int64_t>(call.item.GetSize(), 0));
    if (!HasRoomOnDisk(folder, size)) {
        // errno is saved at once, before the logging in RefuseStore can change it.
        const int error = errno;
        return RefuseStore(
            call, "the disk of the gallery is nearly full: " + DescribeStoreError(error), error);
    }
    return true;
}

std::unique_ptr<GalleryFileC> GalleryC::MakeStoredFile(const DownloadItemI& item,
                                                       const std::string& name) {
    // A store made outside any download is filed under the single-links record.
    if (currentDownload_ == nullptr) {
        currentDownload_ = GetSingleLinksRecord();
    }
    auto file = std::make_unique<GalleryFileC>(currentDownload_, StoredAddressOf(item), name);
    file->SetReferer(item.GetReferer() != nullptr ? MakeRefererAddress(item.GetReferer()).c_str()
                                                  : nullptr);
    file->SetContentClass(item.GetContentClass());
    file->SetWidth(item.GetWidth());
    file->SetHeight(item.GetHeight());
    return file;
}

GalleryFileC* GalleryC::SaveAndTakeIn(const StoreCallC& call, const std::string& folder,
                                      std::unique_ptr<GalleryFileC> file) {
    // The entry goes first: a store killed before its file is in place leaves an entry that
    // readers drop (its file is missing), never a file that no entry lists.
    DownloadEntryC entry = currentDownload_->MakeEntry();
    entry.files.push_back(file->MakeEntry());
    const bool journaled = journal_.Append(folder, entry);
    // The shell error is cleared first, so a failing SaveAs that sets no error of its own is
    // reported as EIO.
    platform::SetLastShellError(0);
    if (!call.item.SaveAs(MakeGalleryPath(folder, file->GetName()))) {
        const int error = platform::GetLastShellError() != 0 ? platform::GetLastShellError() : EIO;
        if (journaled) {
            SaveOrKeepChanges();  // the description file takes over, and the entry goes
        }
        RefuseStore(call, std::string("the data cannot be saved: ") + DescribeStoreError(error),
                    error);
        return nullptr;
    }
    // The file joins the set only after its data is saved. AddFile gives null when the set already
    // lists the name.
    GalleryFileC* stored = AddFile(std::move(file));
    if (stored == nullptr) {
        RefuseStore(call, "the gallery lists the name already", EEXIST);
        return nullptr;
    }
    // Without its journal entry the file goes into the description file at once.
    if (!journaled || journal_.IsDue()) {
        SaveOrKeepChanges();
    }
    return stored;
}

bool GalleryC::RefuseStore(const StoreCallC& call, const std::string& why, int error) const {
    LogLine("Not storing %s in %s: %s", call.loggedAddress.c_str(), folder_.GetName().c_str(),
            why.c_str());
    if (call.refusal != nullptr) {
        // Only the error is recorded; held is left as it was.
        call.refusal->error = error;
    }
    return false;
}

void GalleryC::SaveOrKeepChanges() {
    // A failed write is only logged, and the changes stay in memory for a later write.
    if (!Save({}, GdfType::kGallery)) {
        LogLine("Gallery %s keeps its changes for the next write of its description file",
                folder_.GetName().c_str());
    }
}

DownloadRecordC* GalleryC::GetSingleLinksRecord() {
    // A record built from the gallery alone stands for files stored outside any download. It is
    // made once and reused after that.
    const DownloadRecordC wanted(this);
    for (const auto& record : downloads_) {
        if (record->IsSame(wanted)) {
            return record.get();
        }
    }
    downloads_.push_back(std::make_unique<DownloadRecordC>(this));
    return downloads_.back().get();
}

GalleryFileC* GalleryC::AddFile(std::unique_ptr<GalleryFileC> file) {
    return files_.Add(std::move(file));
}

GalleryFileC* GalleryC::GetNextFile(const GalleryFileC* file) {
    return EnsureLoaded() ? files_.GetNext(file) : nullptr;
}

GalleryFileC* GalleryC::GetPreviousFile(const GalleryFileC* file) {
    return EnsureLoaded() ? files_.GetPrevious(file) : nullptr;
}

int GalleryC::GetFileIndex(const GalleryFileC* file) {
    // A gallery that cannot be loaded gives position 0.
    return EnsureLoaded() ? files_.GetPosition(file) : 0;
}

GalleryFileC* GalleryC::FindFileByName(std::string_view name) const {
    return files_.FindByName(name);
}

GalleryFileC* GalleryC::FindUndeletedFileByAddress(std::string_view address) const {
    return files_.FindByAddress(address);
}

std::vector<GalleryFileC*> GalleryC::GetFileList() const {
    // The list is a copy of the pointers in the set's order; the set keeps ownership of the files.
    return std::vector<GalleryFileC*>(files_.GetSet().begin(), files_.GetSet().end());
}

}  // namespace galleries
