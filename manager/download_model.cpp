/*
 * Keeps the Download Manager's records: job records in a vector in the order they were added, and
 * file and pending-link records in maps keyed by item id, alongside the statistics. Crawl
 * callbacks create and update records and set their changed mark; the window reads rows and clears
 * it. A record that a window row still links to (rowLink) is only marked removed, and
 * PurgeFileRecords or PurgePending deletes it once the link is gone. A failed or stopped file
 * keeps retry data; SetRetryJob attaches a Retry job, whose first item then takes over the old
 * record through retryMap_.
 */
#include "manager/download_model.h"

#include <algorithm>
#include <cstdio>

#include "engine/crawl/download_item.h"
#include "engine/fetch/transfer_meter.h"
#include "engine/util/address.h"
#include "galleries/gallery/store_error.h"
#include "manager/download_job.h"
#include "platform/base/thread_info.h"
#include "platform/browser/page_load_failure.h"
#include "platform/inet/url_crack.h"

using engine::ContentClass;
using engine::CrawlOptionsC;
using engine::DownloadItemI;
using engine::MakeLoggedAddress;
using engine::SkipReason;
using engine::TransferMeterC;

namespace manager {

namespace {

// The bytes of an item's body: its size once done, which the transfer meter's 32 bits do not hold
// beyond 4 GiB; before that the meter's total.
int64_t BodyBytes(const DownloadItemI& item) {
    // A positive size wins. Zero or negative falls back to the meter's total, and an item without
    // a meter counts 0 bytes.
    if (item.GetSize() > 0) {
        return item.GetSize();
    }
    const TransferMeterC* meter = item.GetMeter();
    return meter != nullptr ? meter->GetTotal() : 0;
}

// Why the item's download failed, in words; empty when the crawl gave no reason.
std::string DescribeItemFailure(const DownloadItemI& item) {
    // A store error takes precedence over a request failure code when both are set.
    if (item.GetStoreError() != 0) {
        return galleries::DescribeStoreError(item.GetStoreError());
    }
    return item.GetFailureCode() != 0 ? platform::DescribeRequestFailure(item.GetFailureCode())
                                      : std::string();
}

}  // namespace

const char* GetJobStateText(JobRecordState state) {
    switch (state) {
        case JobRecordState::kRunning:
            return "Running";
        case JobRecordState::kPausing:
            return "Pausing";
        case JobRecordState::kPaused:
            return "Paused";
        case JobRecordState::kStopping:
            return "Stopping";
        case JobRecordState::kStopped:
            return "Stopped";
        case JobRecordState::kDone:
            return "Done";
    }
    // Reached only for a value outside the enumerators, such as 4 cast in; the Status cell is then
    // empty.
    return "";
}

const char* GetFileStateText(FileRecordState state) {
    switch (state) {
        case FileRecordState::kRunning:
            return "Running";
        case FileRecordState::kPausing:
            return "Pausing";
        case FileRecordState::kPaused:
            return "Paused";
        case FileRecordState::kStopping:
            return "Stopping";
        case FileRecordState::kStopped:
            return "Stopped";
        case FileRecordState::kNoFile:
            return "No file";
        case FileRecordState::kAdded:
            return "Added";
        case FileRecordState::kFailed:
            return "Failed";
        case FileRecordState::kTooSmall:
            return "<< KB";
        case FileRecordState::kTooLarge:
            return ">> KB";
        case FileRecordState::kPictureTooSmall:
            return "<< xy";
        case FileRecordState::kHtml:
            return "HTML";
    }
    return "";
}

std::string GetFileStatusText(const FileRecordC& record) {
    // Failure text is appended only for the Failed state; any other state shows its plain text.
    const std::string state = GetFileStateText(record.state);
    return record.state == FileRecordState::kFailed && !record.failure.empty()
               ? state + " (" + record.failure + ")"
               : state;
}

std::string FileNameOfAddress(const std::string& address) {
    platform::UrlPartsC parts;
    platform::UrlPartLimitsC limits;
    limits.host = 260;
    limits.path = 260;
    limits.extra = 260;
    // Escapes are decoded, so the returned name is the readable form of the path's last part.
    if (platform::CrackUrl(address, platform::UrlEscapes::kDecode, limits, &parts) &&
        !parts.path.empty()) {
        const size_t slash = parts.path.rfind('/');
        const std::string last =
            slash == std::string::npos ? parts.path : parts.path.substr(slash + 1);
        if (!last.empty()) {
            return last;
        }
    }
    return MakeLoggedAddress(address);
}

DownloadModelC::DownloadModelC(ClockFn clock) : clock_(clock) {}

DownloadModelC::~DownloadModelC() = default;

uint32_t DownloadModelC::Now() const {
    // The clock given to the constructor wins over the platform tick count. The purge checks
    // subtract ticks as unsigned values, so they survive a wrap-around.
    return clock_ != nullptr ? clock_() : platform::GetTickCount();
}

void DownloadModelC::AddJobRecord(DownloadJobC* job, const std::string& galleryName,
                                  const void* owner) {
    auto record = std::make_unique<JobRecordC>();
    record->job = job;
    record->owner = owner;
    record->galleryName = galleryName;
    // Sequences start at 1 and are unique within the model. They still name a record after its job
    // pointer has been cleared, which is why ClearJobRecord goes by them.
    record->sequence = ++sequence_;
    jobs_.push_back(std::move(record));
}

void DownloadModelC::SetJobGalleryFiles(DownloadJobC* job, const std::string& folder,
                                        const std::string& descriptionFile) {
    // An unknown job, or one whose record has already finished and dropped its pointer, is
    // silently ignored.
    if (JobRecordC* record = FindJobRecord(job)) {
        record->galleryFolder = folder;
        record->descriptionFile = descriptionFile;
    }
}

void DownloadModelC::SetJobOptions(DownloadJobC* job, const CrawlOptionsC& options) {
    if (JobRecordC* record = FindJobRecord(job)) {
        record->options = options;
    }
}

JobRecordC* DownloadModelC::FindJobRecord(DownloadJobC* job) {
    for (auto& record : jobs_) {
        if (record->job == job) {
            return record.get();
        }
    }
    return nullptr;
}

void DownloadModelC::FinishJobRecord(DownloadJobC* job) {
    for (auto& record : jobs_) {
        if (record->job != job) {
            continue;
        }
        // Only a record that was stopping ends as Stopped; running, pausing or paused records end
        // as Done.
        record->state = record->state == JobRecordState::kStopping ? JobRecordState::kStopped
                                                                   : JobRecordState::kDone;
        record->endTick = Now();
        record->changed = true;
        // The loop does not stop at the first match, so every record of the job finishes. Once the
        // pointer is cleared a repeat call finds nothing, and a new job at the same address cannot
        // match old records.
        record->job = nullptr;  // the job may be deleted from now on
    }
}

void DownloadModelC::FinishOwnerRecords(const void* owner) {
    for (auto& record : jobs_) {
        if (record->owner == owner && record->job != nullptr) {
            // This finishes every record holding that job, including records added by another
            // owner.
            FinishJobRecord(record->job);
        }
    }
}

bool DownloadModelC::StopJobRecord(DownloadJobC* job) {
    for (auto& record : jobs_) {
        // A null job never matches, so finished records are never stopped. Only the first running
        // record of the job changes state.
        if (job != nullptr && record->job == job && record->state == JobRecordState::kRunning) {
            record->state = JobRecordState::kStopping;
            record->changed = true;
            return true;
        }
    }
    return false;
}

template <typename Change>
void DownloadModelC::ChangeRecords(Change change) {
    for (auto& entry : files_) {
        // File records are changed first and job records second. The generic lambda is
        // instantiated once for each enumeration.
        change(entry.second->state, entry.second->changed);
    }
    for (auto& record : jobs_) {
        change(record->state, record->changed);
    }
}

namespace {

// Moves a record from one state to another, marking it changed; the two enumerations share their
// values for the states they have in common.
template <typename State>
void Move(State& state, bool& changed, int32_t from, int32_t to) {
    // The shared numbering is 0 running, 1 pausing, 2 paused and 3 stopping, so one integer
    // comparison serves both enumerations.
    if (static_cast<int32_t>(state) == from) {
        state = static_cast<State>(to);
        changed = true;
    }
}

}  // namespace

void DownloadModelC::StopAllRecords() {
    // Only running records become stopping; pausing and paused records keep their state.
    ChangeRecords([](auto& state, bool& changed) { Move(state, changed, 0, 3); });
}

void DownloadModelC::SetRecordsPausing() {
    // Together with the next two methods this forms a cycle: running to pausing, pausing to
    // paused, paused to running. A record still pausing when SetRecordsRunning runs stays pausing.
    ChangeRecords([](auto& state, bool& changed) { Move(state, changed, 0, 1); });
}

void DownloadModelC::SetRecordsPaused() {
    ChangeRecords([](auto& state, bool& changed) { Move(state, changed, 1, 2); });
}

void DownloadModelC::SetRecordsRunning() {
    ChangeRecords([](auto& state, bool& changed) { Move(state, changed, 2, 0); });
}

void DownloadModelC::ClearJobRecord(int32_t sequence) {
    for (auto& record : jobs_) {
        // Only stopped or done records can be cleared. The record is never erased from jobs_; it
        // is only flagged, which keeps every index stable for GetJobRow.
        if (record->sequence == sequence &&
            (record->state == JobRecordState::kStopped || record->state == JobRecordState::kDone)) {
            record->cleared = true;
            record->changed = true;
        }
    }
}

// Indexes follow the order of addition. Reading a row resets its changed mark, so a second read of
// the same row reports it unchanged.
bool DownloadModelC::GetJobRow(size_t index, JobRowC* row) {
    if (index >= jobs_.size()) {
        return false;
    }
    JobRecordC& record = *jobs_[index];
    row->job = record.job;
    row->sequence = record.sequence;
    row->changed = record.changed;
    row->cleared = record.cleared;
    row->galleryName = record.galleryName;
    row->fileCount = std::to_string(record.fileCount);
    row->state = GetJobStateText(record.state);
    record.changed = false;
    return true;
}

bool DownloadModelC::IsJobRunning(DownloadJobC* job) const {
    return std::any_of(jobs_.begin(), jobs_.end(), [&](const auto& record) {
        // A null job gives false even when finished records hold null.
        return job != nullptr && record->job == job && record->state == JobRecordState::kRunning;
    });
}

bool DownloadModelC::AnyJobRunning() const {
    return std::any_of(jobs_.begin(), jobs_.end(), [](const auto& record) {
        return record->job != nullptr && record->state == JobRecordState::kRunning;
    });
}

int32_t DownloadModelC::GetJobFileCount(DownloadJobC* job) const {
    for (const auto& record : jobs_) {
        // The count is taken from the first record of the job; a null or unknown job gives 0.
        if (job != nullptr && record->job == job) {
            return record->fileCount;
        }
    }
    return 0;
}

std::vector<DownloadJobC*> DownloadModelC::GetLiveJobs() const {
    std::vector<DownloadJobC*> live;
    for (const auto& record : jobs_) {
        if (record->job != nullptr) {
            live.push_back(record->job);
        }
    }
    return live;
}

std::vector<DownloadJobC*> DownloadModelC::GetRunningJobs() const {
    std::vector<DownloadJobC*> running;
    for (const auto& record : jobs_) {
        if (record->job != nullptr && record->state == JobRecordState::kRunning) {
            running.push_back(record->job);
        }
    }
    return running;
}

FileRecordC* DownloadModelC::FindFileRecord(DownloadItemI* item) {
    int32_t id = item->GetId();
    // Items are numbered as the crawl makes them: a new file's item is past every record, and
    // is known without a search.
    if (retryMap_.empty() && (files_.empty() || id > files_.rbegin()->first)) {
        return nullptr;
    }
    // If item 57 of a Retry job continues record 12, files_ has no key 57, retryMap_[57] is 12,
    // and record 12 is returned.
    auto found = files_.find(id);
    if (found == files_.end()) {
        auto mapped = retryMap_.find(id);
        if (mapped == retryMap_.end()) {
            return nullptr;
        }
        found = files_.find(mapped->second);
        if (found == files_.end()) {
            return nullptr;
        }
    }
    return found->second.get();
}

void DownloadModelC::UpdateFileRecord(DownloadJobC* job, DownloadItemI* item, bool create) {
    float sizeKb = 0;
    float speed = 0;
    int32_t progress = 0;
    int32_t secondsLeft = 0;
    // Without a meter all four values stay 0, and an existing record is overwritten with those
    // zeros.
    if (const TransferMeterC* meter = item->GetMeter()) {
        // For example, 3,145,728 bytes become 3072 KB, which FormatFileSize shows as "3.1 MB".
        sizeKb = static_cast<float>(BodyBytes(*item)) / 1024.0f;
        speed = static_cast<float>(meter->GetSpeed());
        progress = static_cast<int32_t>(meter->GetPercent());
        secondsLeft = static_cast<int32_t>(meter->GetSecondsLeft());
    }
    auto store = [&](FileRecordC& record) {
        record.sizeKb = sizeKb;
        record.speed = speed;
        record.progress = progress;
        record.secondsLeft = secondsLeft;
        record.changed = true;
    };
    // A known record only gets fresh numbers; its state and other fields are left alone.
    if (FileRecordC* record = FindFileRecord(item)) {
        store(*record);
        return;
    }
    // The first item of a Retry job takes over the record it retries.
    DownloadJobI* asRetry = job;
    // The scan runs only while some record waits for its Retry job, and stops as soon as none do.
    // The comparison goes through DownloadJobI*, the type in which retryJob is stored.
    for (auto& entry : files_) {
        if (retryJobsWaiting_ == 0) {
            break;
        }
        FileRecordC& record = *entry.second;
        if (record.retryJob != nullptr && record.retryJob == asRetry) {
            record.retryJob = nullptr;
            --retryJobsWaiting_;
            // The record keeps its original id and map key; the new item's id is only mapped to
            // it, so later updates and FinishFileRecord find it.
            retryMap_[item->GetId()] = record.id;
            record.item = item;
            store(record);
            // The record is reset to a running state. Clearing endTick keeps the purge from timing
            // it out, and clearing keep and removed lets it be purged again after its new finish.
            record.state = FileRecordState::kRunning;
            record.failure.clear();
            record.endTick = 0;
            record.keep = false;
            record.removed = false;
            return;
        }
    }
    // With create false, an item that has no record gets none.
    if (!create) {
        return;
    }
    auto record = std::make_unique<FileRecordC>();
    record->item = item;
    record->id = item->GetId();
    record->address = item->GetUrl();
    store(*record);
    const int32_t id = record->id;
    // The end hint makes the usual case, an id above all keys, a constant-time insert.
    // insert_or_assign replaces and destroys any record already under that id.
    files_.insert_or_assign(files_.end(), id, std::move(record));
}

void DownloadModelC::FinishFileRecord(DownloadJobC* job, DownloadItemI* item) {
    const SkipReason reason = item->GetSkipReason();
    // Only a successful item counts, and it counts for every record of its job, whether or not a
    // file record exists.
    if (reason == SkipReason::kOk) {
        for (auto& record : jobs_) {
            if (record->job == job) {
                ++record->fileCount;
                record->changed = true;
            }
        }
    }
    FileRecordC* record = FindFileRecord(item);
    if (record == nullptr) {
        return;
    }
    // The item pointer is dropped because the record outlives the item. endTick starts the purge
    // delay for records that are not kept.
    record->item = nullptr;
    record->endTick = Now();
    record->changed = true;
    // This saves what a Retry job needs: address, referer (empty when null), and the job's root
    // folder, gallery and options. keep stops the record from being purged automatically.
    auto keepRetryData = [&] {
        auto retry = std::make_unique<RetryDataC>();
        retry->address = record->address;
        retry->referer = item->GetReferer() != nullptr ? item->GetReferer() : "";
        retry->rootFolder = job->GetRootFolder();
        retry->galleryName = job->GetGalleryName();
        retry->options = job->GetOptions();
        record->retry = std::move(retry);
        record->keep = true;
    };
    switch (reason) {
        case SkipReason::kOk:
            // When the item reports no bytes, the record's last size is used instead: 2.5 KB gives
            // 2560 bytes.
            statistics_.AddStoredBytes(BodyBytes(*item) > 0
                                           ? BodyBytes(*item)
                                           : static_cast<int64_t>(record->sizeKb * 1024.0f));
            record->storedPath = item->GetDataFile();
            // Kept records are never purged by time; only ClearFileRecord marks them removed.
            record->keep = true;
            record->state = FileRecordState::kAdded;
            break;
        case SkipReason::kFileTypeDisabled:
            // A skipped type shows HTML for a page and No file for anything else.
            record->state = item->GetContentClass() == ContentClass::kPage
                                ? FileRecordState::kHtml
                                : FileRecordState::kNoFile;
            break;
        case SkipReason::kFileTooSmall:
            record->state = FileRecordState::kTooSmall;
            break;
        case SkipReason::kFileTooLarge:
            record->state = FileRecordState::kTooLarge;
            break;
        case SkipReason::kDownloadError:
            keepRetryData();
            record->state = FileRecordState::kFailed;
            record->failure = DescribeItemFailure(*item);
            break;
        case SkipReason::kKilled:
            keepRetryData();
            record->state = FileRecordState::kStopped;
            break;
        case SkipReason::kPictureTooSmall:
            record->state = FileRecordState::kPictureTooSmall;
            break;
        case SkipReason::kAlreadyDownloaded:  // stored meanwhile by another writer
            record->state = FileRecordState::kNoFile;
            break;
        // Any other reason fails the file without failure text or retry data.
        default:
            record->state = FileRecordState::kFailed;
            break;
    }
}

DownloadItemI* DownloadModelC::StopFileRecord(int32_t id) {
    auto found = files_.find(id);
    if (found == files_.end()) {
        return nullptr;
    }
    FileRecordC& record = *found->second;
    // Only a running or paused file can be stopped. The item is returned so the caller can stop
    // the download; null means nothing changed.
    if (record.state != FileRecordState::kRunning && record.state != FileRecordState::kPaused) {
        return nullptr;
    }
    record.state = FileRecordState::kStopping;
    record.changed = true;
    return record.item;
}

void DownloadModelC::ClearFileRecord(int32_t id) {
    auto found = files_.find(id);
    // A value of 4 or more covers the finished states (stopped and above); running through
    // stopping cannot be cleared. The record disappears at the next PurgeFileRecords once no row
    // shows it.
    if (found != files_.end() && static_cast<int32_t>(found->second->state) >= 4) {
        found->second->removed = true;
        found->second->changed = true;
    }
}

bool DownloadModelC::FileStateIs(int32_t id, FileRecordState state) const {
    auto found = files_.find(id);
    return found != files_.end() && found->second->state == state;
}

bool DownloadModelC::FileStateBelow(int32_t id, FileRecordState state) const {
    auto found = files_.find(id);
    // The comparison is numeric, so FileStateBelow(id, kStopped) holds for running, pausing,
    // paused and stopping. An unknown id gives false.
    return found != files_.end() &&
           static_cast<int32_t>(found->second->state) < static_cast<int32_t>(state);
}

bool DownloadModelC::GetRetryData(int32_t id, RetryDataC* data) const {
    auto found = files_.find(id);
    if (found == files_.end() || !found->second->retry) {
        return false;
    }
    *data = *found->second->retry;
    return true;
}

void DownloadModelC::SetRetryJob(int32_t id, DownloadJobI* job) {
    auto found = files_.find(id);
    if (found != files_.end()) {
        // The waiting count changes by +1 when a job is attached where none was, by −1 when one is
        // cleared, and by 0 when one job replaces another.
        retryJobsWaiting_ +=
            (job != nullptr ? 1 : 0) - (found->second->retryJob != nullptr ? 1 : 0);
        found->second->retryJob = job;
    }
}

std::string DownloadModelC::GetStoredPath(int32_t id) const {
    auto found = files_.find(id);
    return found != files_.end() ? found->second->storedPath : std::string();
}

void DownloadModelC::PurgeFileRecords() {
    const uint32_t now = Now();
    // Each record takes two steps: an unkept finished record becomes removed after kPurgeDelayMs,
    // then a removed record without a row is erased. With endTick 0xFFFFF000 and now 0x00000388
    // the unsigned difference is 5000, so a wrap-around still purges on time.
    for (auto it = files_.begin(); it != files_.end();) {
        FileRecordC& record = *it->second;
        if (!record.keep && record.endTick != 0 && now - record.endTick >= kPurgeDelayMs &&
            !record.removed) {
            record.removed = true;
            record.changed = true;
        }
        // A record that still has a row waits until the window drops its link.
        if (record.removed && record.rowLink == nullptr) {
            // Retry mappings that point at this record go with it, so the map can empty and
            // FindFileRecord's shortcut can work again.
            std::erase_if(retryMap_, [&](const auto& entry) { return entry.second == record.id; });
            if (record.retryJob != nullptr) {
                --retryJobsWaiting_;
            }
            it = files_.erase(it);
        } else {
            ++it;
        }
    }
}

bool DownloadModelC::AnyFileRecordDue() const {
    const uint32_t now = Now();
    return std::any_of(files_.begin(), files_.end(), [&](const auto& entry) {
        const FileRecordC& record = *entry.second;
        // This is the same due test as the first step of PurgeFileRecords.
        return !record.keep && record.endTick != 0 && now - record.endTick >= kPurgeDelayMs;
    });
}

void DownloadModelC::AddPending(DownloadItemI* item) {
    auto record = std::make_unique<PendingRecordC>();
    record->item = item;
    record->priority = item->GetPriority();
    // The record starts following its page's raises before it is stored.
    FollowRaises(*record, item->GetParentId());
    // Mostly the newest item: placed at the end without a search.
    const size_t before = pending_.size();
    auto placed = pending_.try_emplace(pending_.end(), item->GetId());
    // try_emplace inserts nothing when the id already exists. The old record then stops following
    // raises, keeping its page's follower count right before it is replaced.
    if (pending_.size() == before) {
        StopFollowingRaises(*placed->second);
    }
    placed->second = std::move(record);
}

void DownloadModelC::RemovePending(DownloadItemI* item) {
    auto found = pending_.find(item->GetId());
    if (found == pending_.end()) {
        return;
    }
    // Unfollowing first lowers the page's follower count, and the page's entry is erased when none
    // remain.
    StopFollowingRaises(*found->second);
    if (found->second->rowLink == nullptr) {
        // No row shows it: it goes at once, so that the records stay as many as the links
        // waiting, however long the crawl, while no window shows them.
        pending_.erase(found);
    } else {
        // A row still shows the record, so it is marked removed and its item forgotten.
        // PurgePending deletes it after the row lets go.
        found->second->removed = true;
        found->second->changed = true;
        found->second->item = nullptr;
    }
}

void DownloadModelC::PendingChanged(DownloadItemI* item) {
    auto found = pending_.find(item->GetId());
    if (found != pending_.end()) {
        PendingRecordC& record = *found->second;
        record.priority = item->GetPriority();  // every raise so far included
        if (record.raises != nullptr) {
            // The item's priority already contains every raise so far, so raisedBy moves to the
            // current total and PurgePending does not add them a second time.
            record.raisedBy = record.raises->total;
        }
        record.changed = true;
    }
}

void DownloadModelC::RaisePendingChildren(int32_t parentId, int32_t delta) {
    auto found = raises_.find(parentId);
    if (found != raises_.end()) {
        // A raise for a page with no following records is ignored. Two raises of 10 give a total
        // of 20, and a record with raisedBy 0 gains 20 at the next PurgePending.
        found->second.total += delta;
        raisesWaiting_ = true;
    }
}

void DownloadModelC::PurgePending() {
    // Removed records are deleted first, so the raise pass below skips them.
    std::erase_if(pending_, [](const auto& entry) {
        return entry.second->removed && entry.second->rowLink == nullptr;
    });
    if (!raisesWaiting_) {
        return;
    }
    raisesWaiting_ = false;
    for (auto& [id, record] : pending_) {
        if (record->raises != nullptr && record->raisedBy != record->raises->total) {
            // With raisedBy 5 and a total of 15, the priority rises by 10 and raisedBy becomes 15.
            record->priority += record->raises->total - record->raisedBy;
            record->raisedBy = record->raises->total;
            record->changed = true;
        }
    }
}

void DownloadModelC::FollowRaises(PendingRecordC& record, int32_t parentId) {
    // Parent id 0 means the item has no page, so nothing is followed.
    if (parentId == 0) {
        return;
    }
    // operator[] creates a zeroed entry for the page's first link. A pointer to an unordered_map
    // element stays valid across rehashing, so record.raises remains usable.
    ChildRaisesC& raises = raises_[parentId];
    raises.parentId = parentId;
    ++raises.records;
    record.raises = &raises;
    // Starting at the current total keeps earlier raises, already in the item's priority, from
    // being applied again.
    record.raisedBy = raises.total;
}

void DownloadModelC::StopFollowingRaises(PendingRecordC& record) {
    // The last follower erases the page's entry; later raises for that page are then ignored by
    // RaisePendingChildren.
    if (record.raises != nullptr && --record.raises->records == 0) {
        raises_.erase(record.raises->parentId);
    }
    record.raises = nullptr;
}

}  // namespace manager
