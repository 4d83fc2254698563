// The gallery store: every gallery of one gallery location, kept in a map ordered
// by name without regard to the case of ASCII letters; the current gallery into which a running
// download stores its files; the gallery for a finished download, found or made from the
// referring page's address; stepping from file to file and from gallery to gallery for the
// slideshow navigator; deletion of files and galleries; and the embedded download target
// (StoreListenerC) that drives a crawl and stores what it finishes.
//
// One store is used from several threads (a browser window's thread and a download job's
// thread); its recursive mutex serialises every operation marked "locked" below, and it guards
// its galleries too (GalleryC::GetMutex): whoever holds one of them takes it to use the gallery.
//
// Galleries are never freed while the store lives, except when SetRootFolder changes the
// location: a deleted gallery is retired, i.e. marked deleted and kept under the key
// "<name>.Deleted.<n>", so that gallery and file pointers held by the navigator, the
// stored-files queue or a job stay valid.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "galleries/disk/broker_gallery_disk.h"
#include "galleries/gallery/gallery.h"
#include "galleries/gallery/gallery_owner.h"
#include "galleries/store/store_listener.h"
#include "platform/base/reentrant_mutex.h"

namespace engine {
class DownloadItemI;
}  // namespace engine

namespace galleries {

// The callback of GalleryStoreI::ForEach: false stops the walk.
using GalleryCallback = bool (*)(GalleryC* gallery, void* context);

class GalleryStoreI {
public:
    virtual ~GalleryStoreI() = default;

    // Makes `path` the gallery location: drops every gallery, the current gallery and the
    // stored-files queue, and scans the folder for galleries. A missing folder is not made here
    // but with the first gallery (GetGallery), so that nothing appears on disk until something
    // is stored. True at once, with nothing changed, when `path` is the current location
    // (exact, case-sensitive compare). False, with the store unchanged, for an empty path, a
    // path that a file holds or that leads through a file (no folder can be made there), or
    // while a job uses the store (a crawler is attached to its download target). Locked.
    virtual bool SetRootFolder(const std::string& path) = 0;
    // The embedded listener as the store's download target. Not locked.
    virtual DownloadTargetI* GetDownloadTarget() = 0;
    // The gallery named after the address (GalleryNameFromAddress); see
    // GalleryStoreC::GetGallery for createNew. None for an address that gives no name or when
    // the folder cannot be made. Locked.
    virtual GalleryC* GetGalleryForUrl(const std::string& address, bool createNew) = 0;
    // The gallery of that name: with createNew false the existing one (any letter case)
    // or a new one; with createNew true always a new one ("Cats", else "Cats0", "Cats1", ...).
    // A reserved name (IsReservedGalleryName) stands for its first numbered form ("index.xml0").
    // None for an empty name or when the folder cannot be made. Locked.
    virtual GalleryC* GetGalleryByName(const std::string& name, bool createNew) = 0;
    // The gallery into which stored files go; not owned, not checked against the
    // map. Set by a download job before its thread starts, cleared when its crawl is over.
    // Not locked.
    virtual void SetCurrentGallery(GalleryC* gallery) = 0;
    virtual void ClearCurrentGallery() = 0;
    // Takes over what another window changed in the gallery's description file; a
    // gallery whose folder has gone is retired (without touching the disk). Locked.
    virtual void RefreshGallery(GalleryC* gallery) = 0;
    // Rescans the location: new folders become galleries (also one named like the key of a
    // retired gallery, which moves to another key), galleries whose folders have gone are
    // retired, the others reload when changed (`force`: load again on next use). Locked.
    virtual void RefreshAll(bool force) = 0;
    // Some gallery is neither empty nor deleted. Locked.
    virtual bool HasGalleries() = 0;
    // Calls `callback` (gallery, context) for each gallery that is not deleted, in key
    // order, until a call returns false; true when every call returned true (also when there
    // was none). The list of galleries is taken under the mutex; the callbacks run on the
    // calling thread after it is released (unless the caller holds the mutex already), so a
    // callback may use the store, e.g. retire galleries, while the walk goes on.
    virtual bool ForEach(GalleryCallback callback, void* context) = 0;
    // The map entry of that key (any letter case), retired galleries included under
    // their "%s.Deleted.%d" keys; none when absent. Locked.
    virtual GalleryC* FindGallery(const std::string& name) = 0;
    // Deletes the gallery's folder (Recycle Bin when `recycle`) and retires the gallery. True
    // when the gallery is retired and its folder is no longer on disk; false for a deleted
    // gallery and for one whose name (230 characters or more) cannot be retired. Locked.
    virtual bool DeleteGallery(bool recycle, GalleryC* gallery) = 0;
    // Renames the gallery's folder (GalleryC::RenameFolder) and files it under the name
    // it then has. False, with nothing changed, when another gallery of the map holds the new
    // name's key (any letter case) or the rename fails. Locked.
    virtual bool RenameGallery(GalleryC* gallery, const std::string& newName) = 0;
    // The gallery location; empty until SetRootFolder. Takes the mutex for the copy.
    virtual std::string GetRootFolder() const = 0;
    // The MaintainDirs option: stored files keep the folders of their address.
    // Not locked.
    virtual void SetMaintainDirs(bool maintainDirs) = 0;
};

// A store over no location yet. `policyName` is the broker policy id for the file operations
// (none or empty for none). Deleted by its maker through the virtual destructor.
std::unique_ptr<GalleryStoreI> CreateGalleryStore(const char* policyName);

// The gallery name made from an address: its path part (without the query), or its host (without
// any login) when the path is empty; its last 64 characters; cut at its last "." when that lies
// after the last
// "/"; every character other than an ASCII letter or digit, ".", "-" and "@" turned into "-".
// Empty only for an address that does not begin with "http://" or "https://"; otherwise always
// one safe path component (IsValidGalleryName) that is never empty, "." or "..", nor only dots:
// when the path gives no such name the host's is taken, and when that gives none either the
// name is "Gallery". A reserved name gives its numbered form (UnreservedGalleryName).
std::string GalleryNameFromAddress(std::string_view address);

// Orders gallery names by the ASCII letters without regard to case (the map's key order).
struct GalleryNameLessC {
    bool operator()(const std::string& a, const std::string& b) const;
};

// The galleries of a store by name. Owns its galleries. A key is never given a second gallery.
class GalleryMapC {
public:
    GalleryMapC() = default;
    ~GalleryMapC() { Clear(); }
    GalleryMapC(const GalleryMapC&) = delete;
    GalleryMapC& operator=(const GalleryMapC&) = delete;

    // Deletes every gallery, then empties the map.
    void Clear();
    // Files the gallery under its current name and takes it over; false, with `gallery` left
    // with the caller, when the key is taken (an entry is never given another gallery). Takes
    // the gallery's mutex to read the name (a store's own, held already).
    bool Insert(std::unique_ptr<GalleryC>&& gallery);
    // Takes the gallery's entry out (found by its current name and its identity) and hands the
    // gallery back; none when it is not there.
    std::unique_ptr<GalleryC> Erase(GalleryC* gallery) FM_REQUIRES(gallery->GetMutex());
    GalleryC* Find(const std::string& name) const;
    bool Contains(const std::string& name) const { return Find(name) != nullptr; }
    // The gallery after (before) `gallery` in key order; with none, the first (last) gallery.
    // None at the end or when `gallery` is not in the map.
    GalleryC* After(const GalleryC* gallery) const;
    GalleryC* Before(const GalleryC* gallery) const;
    // Every gallery in key order, deleted ones included.
    std::vector<GalleryC*> GetAll() const;
    size_t Size() const { return map_.size(); }

private:
    std::map<std::string, std::unique_ptr<GalleryC>, GalleryNameLessC> map_;
};

class GalleryStoreC final : public GalleryStoreI, public GalleryOwnerI {
public:
    explicit GalleryStoreC(const char* policyName);
    // Detaches the listener from a crawler it still observes, then frees every gallery.
    ~GalleryStoreC() override;
    GalleryStoreC(const GalleryStoreC&) = delete;
    GalleryStoreC& operator=(const GalleryStoreC&) = delete;

    // GalleryStoreI
    bool SetRootFolder(const std::string& path) override;
    DownloadTargetI* GetDownloadTarget() override { return &listener_; }
    GalleryC* GetGalleryForUrl(const std::string& address, bool createNew) override;
    GalleryC* GetGalleryByName(const std::string& name, bool createNew) override;
    void SetCurrentGallery(GalleryC* gallery) override { currentGallery_ = gallery; }
    void ClearCurrentGallery() override { currentGallery_ = nullptr; }
    void RefreshGallery(GalleryC* gallery) override;
    void RefreshAll(bool force) override;
    bool HasGalleries() override;
    bool ForEach(GalleryCallback callback, void* context) override;
    GalleryC* FindGallery(const std::string& name) override;
    // Also GalleryOwnerI's.
    bool RenameGallery(GalleryC* gallery, const std::string& newName) override;
    std::string GetRootFolder() const override;
    void SetMaintainDirs(bool maintainDirs) override { maintainDirs_ = maintainDirs; }

    // GalleryOwnerI: none when the policy name is empty.
    const char* GetBrokerPolicyName() const override;

    // For the listener; locked.
    // The item's gallery (the current one, else the one named after its referring page, not
    // made) holds the item's address already.
    bool IsItemStored(const engine::DownloadItemI& item);
    // Stores a finished download into the current gallery, else into the gallery named after
    // its referring page (made when missing); none when there is no such gallery, the gallery
    // holds the address already, or storing fails (each logged with its reason and told in
    // `refusal` when given).
    [[nodiscard]] GalleryFileC* StoreItem(engine::DownloadItemI& item,
                                          StoreRefusalC* refusal = nullptr);

    // The journal limits of every gallery, now and to come. Locked.
    void SetJournalLimits(const JournalLimitsC& limits);
    // Writes the description file of every gallery whose stored files wait in its journal (a
    // download ended or was stopped). Locked.
    void FoldJournals();

    // For the navigator; locked. Deleted files and galleries that are empty or
    // deleted are skipped.
    GalleryFileC* GetFirstFile(GalleryC* gallery);
    GalleryFileC* GetLastFile(GalleryC* gallery);
    GalleryFileC* GetNextFile(GalleryFileC* file);
    GalleryFileC* GetPreviousFile(GalleryFileC* file);
    // The first file of the next (previous) gallery with files, in key order, after (before)
    // the file's gallery when a file is given, else after (before) `gallery`, else from the
    // first (last) gallery. Both give a gallery's first file.
    GalleryFileC* GetFirstFileOfNextGallery(GalleryC* gallery, GalleryFileC* file);
    GalleryFileC* GetFirstFileOfPreviousGallery(GalleryC* gallery, GalleryFileC* file);
    // Deletes the file (Recycle Bin when `recycle`); the gallery goes with its last file. True
    // when the file is a tombstone afterwards and no longer on disk; false for a deleted file.
    bool DeleteFile(bool recycle, GalleryFileC* file);
    bool DeleteGallery(bool recycle, GalleryC* gallery) override;

    // The gallery for `address` or `name` (the name wins), found or made as createNew says;
    // the caller holds the mutex.
    GalleryC* GetGallery(const std::string* address, const std::string* name, bool createNew)
        FM_REQUIRES(mutex_);

    // GalleryOwnerI: the store's mutex, which guards the store and its galleries (recursive: a
    // holder may take it again).
    platform::ReentrantMutexC& GetMutex() override FM_RETURN_CAPABILITY(mutex_) { return mutex_; }
    GalleryC* GetCurrentGallery() const { return currentGallery_; }
    bool GetMaintainDirs() const { return maintainDirs_; }
    StoreListenerC& GetListener() { return listener_; }

private:
    // Opens every entry of the location as a gallery; the caller holds the mutex.
    void ScanRootFolder() FM_REQUIRES(mutex_);
    // Opens one entry as a gallery and files it; none when it is no gallery or its key is taken
    // (logged). The caller holds the mutex.
    GalleryC* OpenEntry(const std::string& entryName) FM_REQUIRES(mutex_);
    // Marks the gallery deleted (deleting its folder when `onDisk`) and files it again under
    // the first free "%s.Deleted.%d" key; nothing at all for a name of 230 characters or more,
    // nor for a gallery whose folder cannot be taken off the disk (GalleryC::DeleteGallery).
    // The caller holds the mutex.
    void RetireGallery(GalleryC* gallery, bool onDisk, bool recycle)
        FM_REQUIRES(mutex_, gallery->GetMutex());
    // A gallery whose name leaves room for the retired key.
    static bool IsRetirable(const GalleryC& gallery) FM_REQUIRES(gallery.GetMutex());
    // FileAsRetired when the gallery was deleted.
    void FileAsRetiredIfDeleted(GalleryC* gallery) FM_REQUIRES(mutex_, gallery->GetMutex());
    // Files the deleted gallery again under the first free "%s.Deleted.%d" key made from its
    // name; the caller holds the mutex.
    void FileAsRetired(GalleryC* gallery) FM_REQUIRES(mutex_, gallery->GetMutex());
    // The galleries that are not deleted, in key order; the caller holds the mutex.
    std::vector<GalleryC*> SnapshotLive() const FM_REQUIRES(mutex_);

    mutable platform::ReentrantMutexC mutex_;
    // What the store and its galleries do on disk goes through the broker of the policy name;
    // it holds nothing that changes, and outlives the galleries.
    BrokerGalleryDiskC disk_;
    GalleryMapC galleries_ FM_GUARDED_BY(mutex_);
    std::string rootFolder_ FM_GUARDED_BY(mutex_);
    StoreListenerC listener_;
    // Set and cleared without the mutex (by a job, on two threads): atomic.
    std::atomic<GalleryC*> currentGallery_{nullptr};
    std::atomic<bool> maintainDirs_{false};
    std::string policyName_;
    JournalLimitsC journalLimits_;
};

}  // namespace galleries
