/*
 * Runs the process-wide gallery search. It keeps one index entry per gallery location in a map,
 * brings each entry up to date on every search, and queries them all with one XPath built from the
 * query. Searches and root additions hold the reentrant mutex_. The listener callbacks run on
 * whatever thread changed a gallery; they touch only the map, under mapMutex_, and mark the entry
 * stale for the next search. AcquireGallerySearch and ReleaseGallerySearch count the users of one
 * shared instance, and the last release deletes it.
 */
#include "galleries/search/gallery_search.h"

#include <utility>

#include "galleries/format/xml_namespaces.h"
#include "galleries/search/gallery_search_xpath.h"
#include "platform/base/percent_encoding.h"
#include "platform/base/thread_info.h"
#include "platform/xml/latin1_xml_text.h"

namespace galleries {

namespace {

const std::string kEmptyResult = std::string(platform::kLatin1XmlDeclaration) +
                                 "<search-result xmlns=\"" + kGdfNamespace + "\"/>\n";

// The search-result document of the query and the found index elements; empty on failure.
std::string MakeSearchResult(const GalleryDescriptionC& query, const XmlNodeListC& found) {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    if (!document || !document.LoadXml(kEmptyResult)) {
        return {};
    }
    const platform::XmlNodeC root = SelectSingleNode(document, "/gdf:search-result");
    const platform::XmlNodeC queryElement = CreateGdfElement(document, "query");
    if (!root || !queryElement || !AppendXmlChild(root, queryElement, false)) {
        return {};
    }
    const std::string firstKeyword =
        query.keywords.GetCount() > 0 ? query.keywords.GetAt(0) : std::string();
    // Only the first keyword enters the query element, and an empty field gets no element.
    const std::pair<const char*, const std::string&> fields[] = {
        {"name", query.name},         {"category", query.category}, {"keywords", firstKeyword},
        {"comments", query.comments}, {"creator", query.creator},
    };
    for (const auto& [name, text] : fields) {
        if (!text.empty() && !AppendTextElement(document, queryElement, name, text)) {
            return {};
        }
    }
    for (const platform::XmlNodeC& gallery : found) {
        if (!AppendXmlChild(root, gallery, true)) {
            return {};
        }
        // The results page links to the description by this address: the path escaped once.
        const std::string description = GetXmlText(SelectSingleNode(gallery, "gdf:gdf"));
        // Picks the gallery element appended just above, as the last child of root, to take the
        // address.
        const platform::XmlNodeC copy = SelectSingleNode(root, "gdf:gallery[last()]");
        // A `dir` element has no gdf child, so its address stays empty.
        if (!copy ||
            !AppendTextElement(
                document, copy, "address",
                description.empty() ? std::string() : platform::MakeFileAddress(description))) {
            return {};
        }
    }
    return SaveXmlToString(document);
}

// The process's service and the number of its users.
struct SingletonC {
    platform::MutexC mutex;
    GallerySearchC* service FM_GUARDED_BY(mutex) = nullptr;
    int users FM_GUARDED_BY(mutex) = 0;
};

SingletonC& Singleton() {
    // A function-local static, so the mutex exists before the first acquire, whichever thread
    // makes that call.
    static SingletonC singleton;
    return singleton;
}

}  // namespace

GallerySearchC::GallerySearchC(FileTimeClockC clock)
    : clock_(std::move(clock)), lastChangeTick_(platform::GetTickCount()) {}

GallerySearchC::~GallerySearchC() {
    // The listener is removed first, so no callback reaches the map after the entries go with the
    // members.
    RemoveGalleryListener(this);
}

void GallerySearchC::Initialize(const std::string& subkey, const std::string& defaultSample) {
    {
        const platform::MutexLockC hold(mapMutex_);
        subkey_ = subkey;
        defaultSample_ = defaultSample;
    }
    // A location whose entry cannot be prepared is dropped from the registry, not kept for a later
    // attempt.
    for (const std::string& location : ReadIndexLocations(subkey)) {
        std::unique_ptr<IndexEntryC> entry = MakeEntry(location);
        if (entry->Prepare()) {
            InsertEntry(std::move(entry));
        } else {
            entry->DeleteValue();
        }
    }
    // Also without the key: the first change of a gallery or the first index written makes it.
    AddGalleryListener(this);
}

void GallerySearchC::AddRoot(const std::string& folder) {
    // mutex_ is held across the check and the insert, so two AddRoot calls cannot both prepare the
    // same folder. The map lock is released in between because MakeEntry and InsertEntry take it
    // themselves.
    const platform::ReentrantLockC hold(mutex_);
    {
        const platform::MutexLockC mapHold(mapMutex_);
        if (entries_.contains(folder)) {
            return;
        }
    }
    std::unique_ptr<IndexEntryC> entry = MakeEntry(folder);
    if (entry->Prepare()) {
        InsertEntry(std::move(entry));
    }
}

void GallerySearchC::Sync() {
    // Taking and releasing mutex_ returns only once any AddRoot or Search running on another
    // thread has left it.
    const platform::ReentrantLockC hold(mutex_);
}

std::string GallerySearchC::Search(const GalleryDescriptionC& query) {
    const platform::ReentrantLockC hold(mutex_);
    const std::string xpath = MakeGallerySearchXPath(query);
    XmlNodeListC found;
    // GetEntries copies the pointers out of the map, so the index work runs without mapMutex_ and
    // does not hold up listener callbacks.
    for (IndexEntryC* entry : GetEntries()) {
        UpdateIndex(entry);
        const XmlNodeListC nodes = entry->Select(xpath, nullptr);
        found.insert(found.end(), nodes.begin(), nodes.end());
    }
    return MakeSearchResult(query, found);
}

std::string GallerySearchC::GetDefaultSample() const {
    const platform::MutexLockC hold(mapMutex_);
    return defaultSample_;
}

void GallerySearchC::OnGalleryChanged(const std::string& folder) {
    std::string location;
    std::string name;
    if (!SplitGalleryFolder(folder, &location, &name)) {
        return;
    }
    IndexEntryC* entry = nullptr;
    {
        const platform::MutexLockC hold(mapMutex_);
        const auto found = entries_.find(location);
        if (found == entries_.end()) {
            return;
        }
        entry = found->second.get();
    }
    // Entries live as long as the service, and the service stops listening before it goes.
    entry->MarkChanged();
    // Recorded for any change of a gallery in a known location; the atomic lets readers take it
    // without a lock.
    lastChangeTick_ = platform::GetTickCount();
}

void GallerySearchC::OnGalleryRenamed(const std::string& oldFolder, const std::string&) {
    OnGalleryChanged(oldFolder);
}

void GallerySearchC::OnGalleryDeleted(const std::string& folder) {
    OnGalleryChanged(folder);
}

std::unique_ptr<IndexEntryC> GallerySearchC::MakeEntry(const std::string& location) const {
    std::string subkey;
    std::string defaultSample;
    {
        const platform::MutexLockC hold(mapMutex_);
        subkey = subkey_;
        defaultSample = defaultSample_;
    }
    return std::make_unique<IndexEntryC>(subkey, location, defaultSample, clock_);
}

void GallerySearchC::InsertEntry(std::unique_ptr<IndexEntryC> entry) {
    const platform::MutexLockC hold(mapMutex_);
    const std::string location = entry->GetLocation();
    // try_emplace leaves an existing entry in place and discards the new one when the location is
    // already mapped.
    entries_.try_emplace(location, std::move(entry));
}

std::vector<IndexEntryC*> GallerySearchC::GetEntries() const {
    const platform::MutexLockC hold(mapMutex_);
    std::vector<IndexEntryC*> entries;
    for (const auto& [location, entry] : entries_) {
        entries.push_back(entry.get());
    }
    return entries;
}

void GallerySearchC::UpdateIndex(IndexEntryC* entry) {
    // An entry is rebuilt only when it is unbuilt or stale and the saved index.xml cannot be read.
    // RunAll runs the queued IndexTaskC tasks here, so the last OnTaskDone saves the index before
    // Select reads it.
    if ((!entry->IsBuilt() || entry->IsStale()) && !entry->Load()) {
        entry->Rebuild(&tasks_);
        tasks_.RunAll();
    }
}

GallerySearchI* AcquireGallerySearch(bool* created) {
    SingletonC& singleton = Singleton();
    const platform::MutexLockC hold(singleton.mutex);
    *created = singleton.service == nullptr;
    if (*created) {
        singleton.service = new GallerySearchC();
    }
    ++singleton.users;
    return singleton.service;
}

void ReleaseGallerySearch() {
    SingletonC& singleton = Singleton();
    const platform::MutexLockC hold(singleton.mutex);
    // The users > 0 test makes a release without a matching acquire do nothing, rather than drive
    // the count below zero.
    if (singleton.users > 0 && --singleton.users == 0) {
        delete singleton.service;
        singleton.service = nullptr;
    }
}

}  // namespace galleries
