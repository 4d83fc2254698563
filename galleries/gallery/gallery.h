// One gallery: a folder under the gallery location that holds downloaded files and the
// gallery's description file. It keeps the gallery's description, the downloads that filled it
// and the set of its files, names the files it stores, writes and reads its description file,
// follows changes that other windows make to it, and deletes and renames its files and itself.
//
// It works on disk only through the disk it is handed (gallery_disk.h), which outlives it. It
// owns four collaborators, each with its own state, and hands over to them: its folder
// (gallery_folder.h: place and name, the gallery lock, what is done on disk to the folder as a
// whole), its description file (description_file.h: which file, the state last seen, reading
// and writing it), its journal (gallery_journal.h: position, waiting files, limits) and its
// files (gallery_file_set.h: the set with its address index and tombstones). It keeps the
// description and the downloads itself, and decides when to lock, reload, merge and write. What
// is read comes in as a contents value (gallery_contents.h), which the gallery merges into what
// it holds; what is written goes out as one (MakeContents). A collaborator that needs the
// gallery's files is handed the file set for the call.
//
// Within the process a gallery is guarded by one mutex (GetMutex), which every caller of its
// operations holds (clang checks it: thread_annotations.h): a store's gallery by the store's
// mutex (GalleryOwnerI::GetMutex), which the store holds whenever it uses one of its galleries
// and which the window's and the jobs' threads take to reach one; a gallery without store (a
// description shown in the browser, the temporary gallery of a reload) by a mutex of its own,
// so that whoever hands it on hands on the same rule. Its files and download records are its
// own and used under the same mutex, which the analysis checks for the gallery's operations
// only. Across processes (and between galleries of
// one folder in one process) every change holds the gallery lock from start to written file and
// first takes over what another window wrote (a reload that is not forced), so that no writer
// loses another's entries.
//
// A stored file's entry goes into the gallery folder's journal (gallery_journal.h) at once; the
// description file takes the journal's entries in (and the journal goes) when it is written:
// by every other change, when the journal limits say so, and when a download ends (FoldJournal).
// Loads and reloads read the description file with the journal, under the gallery lock.
//
// Relative file names keep the form of description files ("\" between kept folders); paths on
// disk use "/" and are made by MakeGalleryPath.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crawl/crawl_options.h"
#include "galleries/format/gdf_format.h"
#include "galleries/gallery/description_file.h"
#include "galleries/gallery/gallery_folder.h"
#include "galleries/gallery/gallery_journal.h"
#include "galleries/gallery/journal_limits.h"
#include "galleries/model/download_record.h"
#include "galleries/model/gallery_contents.h"
#include "galleries/model/gallery_description.h"
#include "galleries/model/gallery_file.h"
#include "galleries/model/gallery_file_set.h"
#include "galleries/model/gallery_names.h"
#include "galleries/model/gallery_place.h"
#include "platform/base/reentrant_mutex.h"

namespace engine {
class DownloadItemI;
}  // namespace engine

namespace galleries {

class GalleryOwnerI;

// Why a finished download was not stored (GalleryC::StoreFile, GalleryStoreC::StoreItem).
struct StoreRefusalC {
    // The gallery holds the item's address as a file on disk already: nothing failed.
    bool held = false;
    // Otherwise the cause as an errno value (ENOSPC for a full disk) or a cause of a refusal for
    // the disk's reserve (disk_space.h); EIO when there is none.
    int error = 0;
};

// The operations through which the download job and the controller use a gallery; each one
// needs the gallery's mutex held.
class GalleryI {
public:
    virtual ~GalleryI() = default;
    // The mutex that guards the gallery.
    virtual platform::ReentrantMutexC& GetMutex() const = 0;
    // Finds the record of this start page and options, or appends a new one; it becomes the
    // current download, to which newly stored files belong.
    virtual DownloadRecordC* AddDownload(const char* startPage,
                                         const engine::CrawlOptionsC* options)
        FM_REQUIRES(GetMutex()) = 0;
    // The records as they stand (no load).
    virtual int GetDownloadCount() const FM_REQUIRES(GetMutex()) = 0;
    virtual DownloadRecordC* GetDownload(int index) FM_REQUIRES(GetMutex()) = 0;
    // Renames the gallery first when `rename` is set and the name differs; false, with the
    // description unchanged, when that fails.
    virtual bool SetDescription(GalleryDescriptionC description, bool rename)
        FM_REQUIRES(GetMutex()) = 0;
    virtual GalleryDescriptionC GetDescription() FM_REQUIRES(GetMutex()) = 0;
    virtual int GetFileCount() FM_REQUIRES(GetMutex()) = 0;
    virtual bool RenameFile(GalleryFileC* file, const std::string& newName)
        FM_REQUIRES(GetMutex()) = 0;
    virtual bool RenumberFiles(const std::string& baseName) FM_REQUIRES(GetMutex()) = 0;
    // False while the contents are not loaded.
    virtual bool IsEmpty() const FM_REQUIRES(GetMutex()) = 0;
    virtual bool IsDeleted() const FM_REQUIRES(GetMutex()) = 0;
    virtual bool SaveDownloadDescription(const std::string& path) FM_REQUIRES(GetMutex()) = 0;
    virtual bool SaveFileList(const std::string& path) FM_REQUIRES(GetMutex()) = 0;
    // Empty while the gallery has no description file name.
    virtual std::string GetDescriptionFilePath() const FM_REQUIRES(GetMutex()) = 0;
    // Empty for a gallery without a folder.
    virtual std::string GetFolderPath() const FM_REQUIRES(GetMutex()) = 0;
    virtual std::string GetTypeText() const FM_REQUIRES(GetMutex()) = 0;
};

class GalleryC final : public GalleryI, public GalleryPlaceI {
public:
    // A gallery of the owner's location that works through `disk` (its store's), or without
    // owner (a description shown in the browser, the temporary gallery of a reload). The first
    // form works on the disk directly. A gallery of an owner is guarded by the owner's mutex,
    // one without owner by its own.
    explicit GalleryC(GalleryOwnerI* owner);
    GalleryC(GalleryOwnerI* owner, GalleryDiskI& disk);
    ~GalleryC() override;
    GalleryC(const GalleryC&) = delete;
    GalleryC& operator=(const GalleryC&) = delete;

    // The mutex that guards the gallery: its owner's, else its own. Fixed once made.
    platform::ReentrantMutexC& GetMutex() const override FM_RETURN_CAPABILITY(mutex_) {
        return mutex_;
    }
    // Tells the analysis that the calling thread holds the gallery's mutex where it cannot see
    // so: a store holds its own mutex, which guards its galleries; a build with checks aborts
    // when the calling thread does not hold it.
    void AssertHeld() const FM_ASSERT_CAPABILITY(mutex_) { mutex_.AssertHeld(); }

    // GalleryI
    DownloadRecordC* AddDownload(const char* startPage,
                                 const engine::CrawlOptionsC* options) override FM_REQUIRES(mutex_);
    int GetDownloadCount() const override FM_REQUIRES(mutex_) {
        return static_cast<int>(downloads_.size());
    }
    DownloadRecordC* GetDownload(int index) override FM_REQUIRES(mutex_);
    bool SetDescription(GalleryDescriptionC description, bool rename) override FM_REQUIRES(mutex_);
    GalleryDescriptionC GetDescription() override FM_REQUIRES(mutex_);
    int GetFileCount() override FM_REQUIRES(mutex_);
    bool RenameFile(GalleryFileC* file, const std::string& newName) override FM_REQUIRES(mutex_);
    bool RenumberFiles(const std::string& baseName) override FM_REQUIRES(mutex_);
    bool IsEmpty() const override FM_REQUIRES(mutex_);
    bool IsDeleted() const override FM_REQUIRES(mutex_) { return deleted_; }
    bool SaveDownloadDescription(const std::string& path) override FM_REQUIRES(mutex_);
    bool SaveFileList(const std::string& path) override FM_REQUIRES(mutex_);
    std::string GetDescriptionFilePath() const override FM_REQUIRES(mutex_);
    // Also GalleryPlaceI's, for the gallery's files and records (which their gallery's callers
    // reach under its mutex).
    std::string GetFolderPath() const override FM_REQUIRES(mutex_);
    std::string GetTypeText() const override FM_REQUIRES(mutex_) { return typeText_; }

    // GalleryPlaceI, for the gallery's files and records.
    GalleryC* GetGallery() override { return this; }
    // The disk that the gallery works through; fixed once made.
    GalleryDiskI& GetDisk() const override { return disk_; }
    // The owner's broker policy id; none without owner.
    const char* GetBrokerPolicyName() const;

    // Makes the gallery folder with an empty description file; when another window or process
    // made the gallery already, opens that one instead. False for an invalid name or when the
    // folder cannot be made or the description file not written.
    bool CreateFolder(const std::string& location, const std::string& name) FM_REQUIRES(mutex_);
    // Attaches to an existing gallery folder whose contents load on first use. The description
    // file is the one named after the gallery, else the first ".xml" file (in name order) whose
    // root is a gallery element, else the converted older text list.
    bool OpenFolder(const std::string& location, const std::string& name) FM_REQUIRES(mutex_);
    // Loads the contents now, on top of what the gallery holds: the description file and the
    // journal, under the gallery lock; then removes what a killed writer left in the folder
    // (GalleryFolderC::SweepLeftovers).
    bool Load() FM_REQUIRES(mutex_);

    // The gallery holds the item's address as a file that is on disk.
    bool HasFileForItem(const engine::DownloadItemI& item) FM_REQUIRES(mutex_);
    // Stores a finished download under a name that no file on disk and no file of the gallery
    // has, and appends its entry to the journal; the description file is written when the
    // journal limits say so. None when the gallery holds the item's address as a file on disk
    // already (checked under the gallery lock, after taking over what other writers stored),
    // when the gallery is or turns out deleted, when it cannot be locked or its changed
    // description file not read, when no name is free, when the gallery's disk has run low
    // (HasRoomOnDisk), or when the item cannot save its data.
    // Every refusal logs why and is told in `refusal` when given.
    [[nodiscard]] GalleryFileC* StoreFile(engine::DownloadItemI& item, bool keepFolders,
                                          StoreRefusalC* refusal = nullptr) FM_REQUIRES(mutex_);
    void SetJournalLimits(const JournalLimitsC& limits) FM_REQUIRES(mutex_) {
        journal_.SetLimits(limits);
    }
    // Writes the description file when files stored here wait in the journal, or a download
    // record added here is not in it yet (so that a download that stored nothing can be
    // repeated); true when nothing waits or the write succeeded.
    bool FoldJournal() FM_REQUIRES(mutex_);

    // Stepping over the files that are not deleted, in file order; none gives the first (last).
    GalleryFileC* GetNextFile(const GalleryFileC* file) FM_REQUIRES(mutex_);
    GalleryFileC* GetPreviousFile(const GalleryFileC* file) FM_REQUIRES(mutex_);
    // The 1-based position among the files that are not deleted; 0 when deleted or not found.
    int GetFileIndex(const GalleryFileC* file) FM_REQUIRES(mutex_);
    GalleryFileC* FindFileByName(std::string_view name) const FM_REQUIRES(mutex_);
    GalleryFileC* FindUndeletedFileByAddress(std::string_view address) const FM_REQUIRES(mutex_);
    // A copy of the file set in file order, tombstones included.
    std::vector<GalleryFileC*> GetFileList() const FM_REQUIRES(mutex_);
    // The file set itself, for walks that change nothing (while the mutex is held).
    const GalleryFileSetC& GetFiles() const FM_REQUIRES(mutex_) { return files_.GetSet(); }
    // Takes the file into the set; none, with the file deleted, when the set holds its name.
    GalleryFileC* AddFile(std::unique_ptr<GalleryFileC> file) FM_REQUIRES(mutex_);
    bool IsEmptyOrDeleted() FM_REQUIRES(mutex_);

    void SetScanMark(bool mark) FM_REQUIRES(mutex_) { scanMark_ = mark; }
    bool GetScanMark() const FM_REQUIRES(mutex_) { return scanMark_; }
    void SetName(const std::string& name) FM_REQUIRES(mutex_) { folder_.SetName(name); }
    std::string GetName() const FM_REQUIRES(mutex_) { return folder_.GetName(); }
    std::string GetRootFolder() const FM_REQUIRES(mutex_) { return folder_.GetLocation(); }
    void SetTypeText(const std::string& text) FM_REQUIRES(mutex_) { typeText_ = text; }
    // One of the folders that the relative name leads through is a symbolic link
    // (GalleryFolderC::LeadsThroughALink): the name does not stand for a file of the gallery.
    bool LeadsThroughALink(std::string_view relativeName) const FM_REQUIRES(mutex_) {
        return folder_.LeadsThroughALink(relativeName);
    }

    // Description files (gallery_saving.cpp; the own file through description_file.h). With an
    // empty path, Save writes the gallery's own file: under the gallery lock, after merging what
    // another window wrote; nothing is written while the contents are not loaded, once the
    // gallery is deleted, for a gallery without folder, without the lock, or while the changed
    // file cannot be read. The file is replaced as a whole, with the journal's entries, and the
    // journal goes. A failure logs why.
    [[nodiscard]] bool Save(const std::string& path, GdfType mode) FM_REQUIRES(mutex_);
    // What the gallery holds as a value: the description with the gallery's name, every
    // download with its files that are not deleted, in file order.
    GalleryContentsC MakeContents() const FM_REQUIRES(mutex_);

    // Taking contents in (gallery_merging.cpp), as read from a description document: the
    // description texts that the value gives, its name when it gives one, its downloads (a
    // download that is the same as one held becomes that one) and every file whose name is
    // free.
    void TakeIn(GalleryContentsC contents) FM_REQUIRES(mutex_);
    // Takes over what another writer wrote: its downloads, and those of its files that this
    // gallery does not hold by address (and whose names are free).
    void MergeFrom(GalleryContentsC contents) FM_REQUIRES(mutex_);

    // Changes made by other windows (gallery_reload.cpp). False when the description file
    // changed and cannot be read: no change may then be written over it.
    bool ReloadIfChanged(bool force) FM_REQUIRES(mutex_);

    // Deletion and tombstones (gallery_deletion.cpp). Deleting a file, like every change,
    // does nothing while the gallery cannot be loaded or locked or its description file read.
    void DeleteFile(bool recycle, GalleryFileC* file) FM_REQUIRES(mutex_);
    // Marks the gallery deleted, its files tombstones. With `onDisk`, its folder first goes to
    // the recycle bin whole, or is deleted for good (GalleryFolderC::DeleteFromDisk), under the
    // gallery lock and with what other writers stored taken in; a gallery whose folder cannot be
    // taken off the disk so (TakeFolderOffDisk) stays as it is.
    void DeleteGallery(bool onDisk, bool recycle) FM_REQUIRES(mutex_);
    // DeleteGallery on disk of a gallery whose last file was deleted, unless another writer
    // stored a file into it meanwhile: the gallery then stays, with that file.
    void DeleteGalleryLeftEmpty(bool recycle) FM_REQUIRES(mutex_);

    // Renaming (gallery_renaming.cpp). False for an invalid name.
    bool RenameFolder(const std::string& newName) FM_REQUIRES(mutex_);
    // The number that ends a file name before its extension; -1 when there is none.
    static int NumberInName(const std::string& fileName);

private:
    // One StoreFile call: the item, its address as the log shows it, and where a refusal is told.
    struct StoreCallC {
        engine::DownloadItemI& item;
        std::string loggedAddress;
        StoreRefusalC* refusal;
    };

    // The gallery has a folder (GalleryFolderC::HasFolder).
    bool HasFolder() const FM_REQUIRES(mutex_) { return folder_.HasFolder(); }
    // Loads when pending; false when that fails.
    bool EnsureLoaded() FM_REQUIRES(mutex_);
    // Writes the gallery's own description file after a change; when that fails, the change
    // stays in memory and goes into the next write that succeeds (the failure is logged).
    void SaveOrKeepChanges() FM_REQUIRES(mutex_);
    // DeleteGallery's work on disk, under the gallery lock, held until the folder is gone from
    // its place. True when the folder went, or was gone already; false, logged, with nothing
    // touched, when the lock cannot be taken or, for good, the gallery cannot be loaded or its
    // changed description file not read, or when `onlyWhenEmpty` and the gallery holds a file
    // once what other writers stored is taken in.
    bool TakeFolderOffDisk(bool recycle, bool onlyWhenEmpty) FM_REQUIRES(mutex_);
    // DeleteGallery and DeleteGalleryLeftEmpty.
    void DeleteGalleryAs(bool onDisk, bool recycle, bool onlyWhenEmpty) FM_REQUIRES(mutex_);
    // Load without taking the lock: the journal, then the description file, then the journal's
    // entries on top. Read in this order, no entry is missed when another writer folds the
    // journal in between.
    bool LoadDescription() FM_REQUIRES(mutex_);

    // StoreFile's steps (gallery.cpp), in their order. A step that refuses the item logs why,
    // tells it in the call's refusal and gives false (none).
    // No file while the gallery cannot be loaded, once it is deleted, nor without folder.
    bool TakesFiles(const StoreCallC& call) FM_REQUIRES(mutex_);
    // Under the gallery lock (`hold`), after taking over what other writers changed: no file
    // when their changed description file cannot be read, when they deleted the gallery, or
    // when the lock is not held; nor when the gallery holds the item's address as a file on
    // disk already (told as held, not as an error).
    bool TakesFileUnderLock(const StoreCallC& call, const GalleryLockHoldC& hold)
        FM_REQUIRES(mutex_);
    // The item's first name (the plain one, then those numbered 2 to 99) that no file of the
    // gallery and no entry of its folder has, each one tried logged; false for a name that is
    // not safe, when no numbered name is free, or when a folder that the name leads through
    // is a symbolic link.
    bool ChooseFreeName(const StoreCallC& call, const std::string& folder, bool keepFolders,
                        std::string* name) FM_REQUIRES(mutex_);
    // False when the gallery's disk has run low for the item (HasRoomOnDisk).
    bool HasRoomFor(const StoreCallC& call, const std::string& folder) FM_REQUIRES(mutex_);
    // The file that the item becomes under `name`, in the current download (the single links'
    // record when none is current).
    std::unique_ptr<GalleryFileC> MakeStoredFile(const engine::DownloadItemI& item,
                                                 const std::string& name) FM_REQUIRES(mutex_);
    // Appends the file's entry to the journal, has the item save its data at the file's path
    // and takes the file in; the description file is written when the entry is not in the
    // journal or the journal limits say so. None when the data cannot be saved (the
    // description file takes the entry over) or the gallery lists the name already.
    GalleryFileC* SaveAndTakeIn(const StoreCallC& call, const std::string& folder,
                                std::unique_ptr<GalleryFileC> file) FM_REQUIRES(mutex_);
    // Logs that the call's item is not stored and why, and tells `error` in its refusal; false.
    bool RefuseStore(const StoreCallC& call, const std::string& why, int error) const
        FM_REQUIRES(mutex_);

    // Takes over the journal's entries that this gallery has not read yet.
    void MergeJournal() FM_REQUIRES(mutex_) { MergeEntries(journal_.ReadNew(GetFolderPath())); }
    // Takes over entries read from the gallery folder's description file or journal: those whose
    // files are on disk (DropEntriesNotOnDisk).
    void MergeEntries(GalleryContentsC entries) FM_REQUIRES(mutex_);
    // Drops the entries of files that are not in the gallery folder, or lie behind a linked
    // folder (logged): a gallery's own description file and journal list only files on disk.
    void DropEntriesNotOnDisk(GalleryContentsC* contents) const FM_REQUIRES(mutex_);
    // Adds the files of a normalised value (NormalizeContents) to the downloads that are the same
    // as theirs; by address, a file whose address a file of the gallery has is left out.
    void Merge(const GalleryContentsC& contents, bool byAddress) FM_REQUIRES(mutex_);
    // The record that is the same as the entry; a new one when there is none (as Merge takes it
    // in).
    DownloadRecordC* FindOrAddRecord(const DownloadEntryC& entry, bool byAddress)
        FM_REQUIRES(mutex_);
    // The record of files stored while no download is current: no start page, default options.
    DownloadRecordC* GetSingleLinksRecord() FM_REQUIRES(mutex_);
    // A name is taken when a file of the set or an entry in the folder has it.
    bool NameTaken(const std::string& relativeName) const FM_REQUIRES(mutex_);
    // Files that the current contents lack become tombstones when they are gone from the disk;
    // those still on disk under a name that they do not give another file were not deleted and
    // go into `kept`. Files that they hold under another name take that name.
    void FollowChanges(const ContentsIndexC& current, std::vector<GalleryFileC*>* kept)
        FM_REQUIRES(mutex_);

    GalleryOwnerI* const owner_;  // not owned; none for a gallery without store
    // Without owner, the gallery's own mutex; with one, unused.
    platform::ReentrantMutexC ownMutex_;
    platform::ReentrantMutexC& mutex_;  // the owner's mutex, else ownMutex_
    GalleryDiskI& disk_;                // not owned; outlives the gallery
    // The collaborators, owned.
    GalleryFolderC folder_ FM_GUARDED_BY(mutex_);
    DescriptionFileC descriptionFile_ FM_GUARDED_BY(mutex_);  // of folder_
    GalleryJournalC journal_ FM_GUARDED_BY(mutex_);
    GalleryFilesC files_ FM_GUARDED_BY(mutex_);  // their records are in downloads_
    // Without its name, which is the folder's.
    GalleryDescriptionC description_ FM_GUARDED_BY(mutex_);
    std::string typeText_ FM_GUARDED_BY(mutex_) = "gallery";
    std::vector<std::unique_ptr<DownloadRecordC>> downloads_ FM_GUARDED_BY(mutex_);
    DownloadRecordC* currentDownload_ FM_GUARDED_BY(mutex_) = nullptr;
    bool loadPending_ FM_GUARDED_BY(mutex_) = false;
    // A download record with a start page was added here and is not in the description file yet.
    bool downloadUnwritten_ FM_GUARDED_BY(mutex_) = false;
    bool deleted_ FM_GUARDED_BY(mutex_) = false;
    bool scanMark_ FM_GUARDED_BY(mutex_) = false;
};

}  // namespace galleries
