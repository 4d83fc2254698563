// The data behind the Download Manager window: a record per download job, per file that is being
// or was fetched, per link waiting in a crawl's link buffer, and the statistics.
// Every operation runs under the download manager's global mutex; every record carries a changed
// mark that the window clears when it has shown the change.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/crawl/crawl_options.h"
#include "manager/download_statistics.h"

namespace engine {
class DownloadItemI;
}  // namespace engine

namespace manager {

class DownloadJobC;
class DownloadJobI;

enum class JobRecordState : int32_t {
    kRunning = 0,
    kPausing = 1,
    kPaused = 2,
    kStopping = 3,
    kStopped = 5,
    kDone = 6,
};

enum class FileRecordState : int32_t {
    kRunning = 0,
    kPausing = 1,
    kPaused = 2,
    kStopping = 3,
    kStopped = 5,
    kNoFile = 6,
    kAdded = 7,
    kFailed = 8,
    kTooSmall = 9,
    kTooLarge = 10,
    kPictureTooSmall = 11,
    kHtml = 12,
};

// The Status column's text of a state.
const char* GetJobStateText(JobRecordState state);
const char* GetFileStateText(FileRecordState state);

struct FileRecordC;
// The Files grid's Status text of a record: its state's, followed for a failed file by why,
// when that is known ("Failed (HTTP 404 Not Found)").
std::string GetFileStatusText(const FileRecordC& record);

struct JobRecordC {
    DownloadJobC* job = nullptr;  // none once the job is finished or its manager detached
    const void* owner = nullptr;  // the model observer that added it
    std::string galleryName;
    std::string galleryFolder;      // the target gallery's folder, as it was when the job started
    std::string descriptionFile;    // and its description file
    engine::CrawlOptionsC options;  // what the job follows and keeps, as it started
    int32_t fileCount = 0;
    JobRecordState state = JobRecordState::kRunning;
    uint32_t endTick = 0;
    bool changed = true;
    bool cleared = false;
    int32_t sequence = 0;
};

struct RetryDataC {
    std::string address;
    std::string referer;
    std::string rootFolder;
    std::string galleryName;
    engine::CrawlOptionsC options;
};

struct FileRecordC {
    engine::DownloadItemI* item = nullptr;  // cleared when the item finishes
    int32_t id = 0;
    std::string address;  // the Files row shows its file name (FileNameOfAddress)
    float sizeKb = 0;
    float speed = 0;
    int32_t progress = 0;
    int32_t secondsLeft = 0;
    FileRecordState state = FileRecordState::kRunning;
    // Why a failed file failed, in words ("HTTP 404 Not Found", "no space left on the device");
    // empty when the crawl gave no reason.
    std::string failure;
    uint32_t endTick = 0;
    std::string storedPath;
    bool keep = false;
    bool removed = false;
    bool changed = true;
    void* rowLink = nullptr;            // the window's, while the record has a Files row
    std::unique_ptr<RetryDataC> retry;  // only for a failed or stopped file
    DownloadJobI* retryJob = nullptr;
};

// What the crawl raised all the links of one page by at once, summed up while records of its
// waiting links follow it.
struct ChildRaisesC {
    int32_t parentId = 0;  // the page's item id
    int32_t total = 0;
    int32_t records = 0;  // the records that follow it
};

struct PendingRecordC {
    engine::DownloadItemI* item = nullptr;
    // The item's priority as the crawl last told it: the window's thread shows it, as the
    // item's own is the crawl thread's. The raises of all its page's links come in with
    // DownloadModelC::PurgePending.
    int32_t priority = 0;
    bool removed = false;
    bool changed = true;
    void* rowLink = nullptr;
    // The raises of the links of the item's page (none for an item without a page, and once
    // removed), and their total when `priority` took them in.
    ChildRaisesC* raises = nullptr;
    int32_t raisedBy = 0;
};

// One row of the Downloads grid as GetJobRow gives it.
struct JobRowC {
    DownloadJobC* job = nullptr;
    int32_t sequence = 0;
    bool changed = false;
    bool cleared = false;
    std::string galleryName;
    std::string fileCount;
    std::string state;
};

class DownloadModelC {
public:
    // How long a finished file that is not kept stays before purging.
    static constexpr uint32_t kPurgeDelayMs = 5000;
    using ClockFn = uint32_t (*)();

    explicit DownloadModelC(ClockFn clock = nullptr);
    virtual ~DownloadModelC();
    DownloadModelC(const DownloadModelC&) = delete;
    DownloadModelC& operator=(const DownloadModelC&) = delete;

    // Job records.
    void AddJobRecord(DownloadJobC* job, const std::string& galleryName, const void* owner);
    // Where the record's job stores its files.
    void SetJobGalleryFiles(DownloadJobC* job, const std::string& folder,
                            const std::string& descriptionFile);
    void SetJobOptions(DownloadJobC* job, const engine::CrawlOptionsC& options);
    void FinishJobRecord(DownloadJobC* job);
    // Every record that `owner` added finishes and forgets its job.
    void FinishOwnerRecords(const void* owner);
    bool StopJobRecord(DownloadJobC* job);
    void StopAllRecords();
    void SetRecordsPausing();
    void SetRecordsPaused();
    void SetRecordsRunning();
    void ClearJobRecord(int32_t sequence);
    bool GetJobRow(size_t index, JobRowC* row);
    bool IsJobRunning(DownloadJobC* job) const;
    bool AnyJobRunning() const;
    int32_t GetJobFileCount(DownloadJobC* job) const;
    // The jobs whose records are running.
    std::vector<DownloadJobC*> GetRunningJobs() const;
    // The jobs whose records still refer to them, running, paused or stopping.
    std::vector<DownloadJobC*> GetLiveJobs() const;
    size_t GetJobRecordCount() const { return jobs_.size(); }
    // The record at that index, in the order they were added; none beyond the last.
    const JobRecordC* GetJobRecord(size_t index) const {
        return index < jobs_.size() ? jobs_[index].get() : nullptr;
    }

    // File records.
    void UpdateFileRecord(DownloadJobC* job, engine::DownloadItemI* item, bool create);
    void FinishFileRecord(DownloadJobC* job, engine::DownloadItemI* item);
    engine::DownloadItemI* StopFileRecord(int32_t id);
    void ClearFileRecord(int32_t id);
    bool FileStateIs(int32_t id, FileRecordState state) const;
    bool FileStateBelow(int32_t id, FileRecordState state) const;
    // False when the record has no retry data (it did not fail or stop).
    bool GetRetryData(int32_t id, RetryDataC* data) const;
    void SetRetryJob(int32_t id, DownloadJobI* job);
    std::string GetStoredPath(int32_t id) const;
    void PurgeFileRecords();
    bool AnyFileRecordDue() const;
    std::map<int32_t, std::unique_ptr<FileRecordC>>& GetFileRecords() { return files_; }

    // Pending records. Added and changed on the crawl's thread, whose item the record reads.
    void AddPending(engine::DownloadItemI* item);
    void RemovePending(engine::DownloadItemI* item);
    void PendingChanged(engine::DownloadItemI* item);
    // The priority of every child of the item with that id rose by `delta` at once (the crawl
    // raises a page's links so): their records take it in with the next PurgePending, so that
    // a raise costs the same however many links wait.
    void RaisePendingChildren(int32_t parentId, int32_t delta);
    // Deletes every removed record that no row shows, and brings the priority of every record
    // whose page's links were raised up to date, marking it changed.
    void PurgePending();
    std::map<int32_t, std::unique_ptr<PendingRecordC>>& GetPendingRecords() { return pending_; }

    // The statistics since they were last reset.
    DownloadStatisticsC& GetStatistics() { return statistics_; }
    const DownloadStatisticsC& GetStatistics() const { return statistics_; }

private:
    JobRecordC* FindJobRecord(DownloadJobC* job);
    // The record of the item, also through the retry map.
    FileRecordC* FindFileRecord(engine::DownloadItemI* item);
    uint32_t Now() const;
    template <typename Change>
    void ChangeRecords(Change change);
    // The record follows the raises of the links of the page with that id (none for 0), or
    // stops following them.
    void FollowRaises(PendingRecordC& record, int32_t parentId);
    void StopFollowingRaises(PendingRecordC& record);

    ClockFn clock_;
    std::vector<std::unique_ptr<JobRecordC>> jobs_;
    std::map<int32_t, std::unique_ptr<FileRecordC>> files_;
    std::map<int32_t, std::unique_ptr<PendingRecordC>> pending_;
    // By page id, while records follow them; a record points to its page's entry.
    std::unordered_map<int32_t, ChildRaisesC> raises_;
    bool raisesWaiting_ = false;  // a raise came since PurgePending took the last ones in
    int32_t sequence_ = 0;
    DownloadStatisticsC statistics_;
    std::map<int32_t, int32_t>
        retryMap_;  // item id of a Retry job -> id of the record it continues
    // The records whose Retry job has not yet taken them over: while there are none, a new
    // item's record is made without a look through all the others.
    int32_t retryJobsWaiting_ = 0;
};

// The last part of an address's path, or, when there is none, the whole address as a log line
// shows it (MakeLoggedAddress: the password of a login masked).
std::string FileNameOfAddress(const std::string& address);

}  // namespace manager
