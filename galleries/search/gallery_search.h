// The gallery search service: one per process, shared by the plug-in's controllers. It keeps an
// index per gallery location (IndexEntryC), brings stale indexes up to date before it searches,
// and answers a query with a search-result document in text form:
//   <search-result>
//     <query> name, category, keywords, comments, creator (each field that is set) </query>
//     a copy of each found index `gallery` element, location by location, with an `address`
//     element added: the file: address of its description (empty when it has none)
//   </search-result>
// As a gallery listener it marks a location's index stale when one of its galleries changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/task_set.h"
#include "galleries/gallery/gallery_listeners.h"
#include "galleries/model/gallery_description.h"
#include "galleries/search/gallery_index.h"
#include "platform/base/mutex.h"
#include "platform/base/reentrant_mutex.h"

namespace galleries {

// What the controllers use of the service.
class GallerySearchI {
public:
    // Called once, by the controller that created the service: takes the gallery locations that
    // the registry key `subkey` lists (dropping, with their values, those that cannot be
    // prepared) and the sample picture of galleries without pictures.
    virtual void Initialize(const std::string& subkey, const std::string& defaultSample) = 0;
    // Adds a gallery location that the service does not know yet.
    virtual void AddRoot(const std::string& folder) = 0;
    // Waits until no other thread uses the service.
    virtual void Sync() = 0;
    // The search-result document for the query (only its first keyword counts); empty when the
    // answer cannot be made.
    virtual std::string Search(const GalleryDescriptionC& query) = 0;
    virtual std::string GetDefaultSample() const = 0;
    // The tick count (platform::GetTickCount) of the last change of a gallery of a known
    // location, or of the service's creation.
    virtual uint32_t GetLastChangeTick() const = 0;

protected:
    ~GallerySearchI() = default;
};

class GallerySearchC final : public GalleryListenerI, public GallerySearchI {
public:
    // `clock` gives the times that mark the indexes changed and written.
    explicit GallerySearchC(FileTimeClockC clock = &GetSystemFileTime);
    // Stops listening (waiting for notifications that run on other threads), then drops every
    // index entry (their registry values stay) and every unrun task.
    ~GallerySearchC() override;
    GallerySearchC(const GallerySearchC&) = delete;
    GallerySearchC& operator=(const GallerySearchC&) = delete;

    // GallerySearchI
    void Initialize(const std::string& subkey, const std::string& defaultSample) override;
    void AddRoot(const std::string& folder) override;
    void Sync() override;
    std::string Search(const GalleryDescriptionC& query) override;
    std::string GetDefaultSample() const override;
    uint32_t GetLastChangeTick() const override { return lastChangeTick_; }

    // GalleryListenerI: on the thread that changed the gallery. The location is the folder's
    // path before its last "/"; a rename counts as a change of the old folder's location.
    void OnGalleryChanged(const std::string& folder) override;
    void OnGalleryRenamed(const std::string& oldFolder, const std::string& newFolder) override;
    void OnGalleryDeleted(const std::string& folder) override;

private:
    // A new entry of a location, not prepared yet.
    std::unique_ptr<IndexEntryC> MakeEntry(const std::string& location) const;
    // Puts an entry into the map unless the location has one; the map lock is taken here.
    void InsertEntry(std::unique_ptr<IndexEntryC> entry);
    // The entries in the map's order.
    std::vector<IndexEntryC*> GetEntries() const;
    // Brings the entry's index up to date when it is not built or stale.
    void UpdateIndex(IndexEntryC* entry) FM_REQUIRES(mutex_);

    const FileTimeClockC clock_;
    // Serialises AddRoot, Sync and Search: the task set and the entries' documents.
    platform::ReentrantMutexC mutex_;
    engine::TaskSetC tasks_ FM_GUARDED_BY(mutex_);
    // Guards the map (and the texts below) for the listener operations, which run on any
    // thread without mutex_. Entries are added, never removed, while the service lives.
    mutable platform::MutexC mapMutex_;
    std::map<std::string, std::unique_ptr<IndexEntryC>> entries_ FM_GUARDED_BY(mapMutex_);
    std::string subkey_ FM_GUARDED_BY(mapMutex_);
    std::string defaultSample_ FM_GUARDED_BY(mapMutex_);
    std::atomic<uint32_t> lastChangeTick_;
};

// The process's service: made when there is none (`created` then true), counting one more
// user. Never null.
GallerySearchI* AcquireGallerySearch(bool* created);
// One user less; the last one deletes the service.
void ReleaseGallerySearch();

}  // namespace galleries
