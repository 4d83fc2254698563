// The plug-in library's report of download progress for the program that drives it.
#include "controller/plugin/download_progress.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/crawl/crawl_types.h"
#include "engine/fetch/crawl_monitor.h"
#include "engine/http/http_connection.h"
#include "galleries/gallery/store_error.h"
#include "host/plugin_contract.h"
#include "manager/download_manager.h"
#include "manager/download_statistics.h"
#include "platform/browser/page_load_failure.h"

using controller::DownloadFailureC;
using controller::DownloadOutcomeC;
using controller::DownloadProgressC;
using controller::DownloadProgressFn;
using engine::GetSkipReasonText;
using engine::SkipReason;
using galleries::DescribeStoreError;
using manager::DownloadManagerC;
using manager::DownloadModelC;
using manager::DownloadStatisticsC;
using manager::GetDownloadManager;
using manager::JobRecordC;
using manager::JobRecordState;
using manager::kStatBufferFull;
using manager::kStatDownloaded;
using manager::kStatFailed;
using manager::kStatIllegalPattern;
using manager::kStatInBuffer;
using manager::kStatLinksChecked;
using manager::kStatOtherServers;
using manager::kStatPictureTooSmall;
using manager::kStatRequiredMissing;
using manager::kStatTooLarge;
using manager::kStatTooSmall;
using manager::kStatWrongType;

namespace controller {

namespace {

// Why downloads failed, by the failure codes that the crawl gave them: codes told alike count
// as one reason, the most frequent first (reasons of equal counts by their words).
std::vector<std::pair<std::string, int32_t>> DescribeFailures(
    const std::map<uint32_t, int32_t>& byCode) {
    // Reasons are keyed by their text, so different codes with the same description are added into
    // one entry.
    std::map<std::string, int32_t> byReason;
    for (const auto& [code, count] : byCode) {
        std::string reason;
        if (code != 0) {
            // Nonzero codes are request failure codes that the platform describes.
            reason = platform::DescribeRequestFailure(code);
        } else {
            // A failure without a code is the crawl's download error.
            reason = GetSkipReasonText(SkipReason::kDownloadError);
            // Lower-cases the first letter so the text matches the style of the platform's
            // descriptions.
            reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        }
        byReason[reason] += count;
    }
    // The map's order is alphabetical. The stable sort by count then keeps that order among equal
    // counts, so counts {"b": 3, "a": 3, "c": 5} come out c, a, b.
    std::vector<std::pair<std::string, int32_t>> reasons(byReason.begin(), byReason.end());
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return reasons;
}

}  // namespace

}  // namespace controller

// The library's C interface (download_progress.h): the program finds these by their names.
FM_PLUGIN_EXPORT bool GetDownloadProgress(DownloadProgressFn report, void* context) {
    // Returns false when there is no download manager or no callback, so the callback is never
    // called in those cases.
    DownloadManagerC* manager = GetDownloadManager();
    if (manager == nullptr || report == nullptr) {
        return false;
    }
    // Counted before the model's lock is taken: each request is looked at under its own lock.
    const int32_t connectionsOpen = engine::CountRequestsInProgress();
    manager->ChangeModel(
        [&](DownloadModelC& model) {
            // A snapshot keeps every counter that is read below from one moment.
            const DownloadStatisticsC::SnapshotC statistics = model.GetStatistics().Snapshot();
            DownloadProgressC progress;
            progress.connectionsOpen = connectionsOpen;
            progress.stopWaitSeconds =
                static_cast<int32_t>(engine::MonitorTimingC{}.graceMs / 1000);
            progress.filesDone = statistics.GetCounter(kStatDownloaded);
            progress.filesFailed = statistics.GetCounter(kStatFailed);
            progress.linksWaiting = statistics.GetCounter(kStatInBuffer);
            progress.bytes = statistics.storedBytes;
            DownloadOutcomeC& outcome = progress.outcome;
            outcome.linksChecked = statistics.GetCounter(kStatLinksChecked);
            outcome.otherServers = statistics.GetCounter(kStatOtherServers);
            outcome.tooSmall = statistics.GetCounter(kStatTooSmall);
            outcome.tooLarge = statistics.GetCounter(kStatTooLarge);
            outcome.pictureTooSmall = statistics.GetCounter(kStatPictureTooSmall);
            outcome.wrongType = statistics.GetCounter(kStatWrongType);
            outcome.pagesRead = statistics.pagesRead;
            outcome.stopped = statistics.stoppedLinks;
            outcome.endedOtherwise = statistics.otherEnds;
            outcome.requiredMissing = statistics.GetCounter(kStatRequiredMissing);
            outcome.illegalPattern = statistics.GetCounter(kStatIllegalPattern);
            outcome.bufferFull = statistics.GetCounter(kStatBufferFull);
            outcome.alreadyStored = statistics.alreadyStoredFiles;
            progress.filesNotStored = statistics.storeFailures;
            const std::string notStoredReason =
                progress.filesNotStored > 0 ? DescribeStoreError(statistics.lastStoreError) : "";
            // This pointer and the failure texts below point into locals of this lambda, so they
            // are valid only during the report call.
            progress.notStoredReason = notStoredReason.c_str();
            const std::vector<std::pair<std::string, int32_t>> reasons =
                controller::DescribeFailures(statistics.failures);
            std::vector<DownloadFailureC> failures;
            for (const auto& [reason, count] : reasons) {
                // Each entry points into `reasons`, which must outlive `failures` until report
                // returns.
                failures.push_back({reason.c_str(), count});
            }
            progress.failures = failures.data();
            progress.failureReasons = static_cast<int32_t>(failures.size());
            const JobRecordC* last = nullptr;
            // The loop stops at the first index with no record. Records with a job count as
            // running, and the last record seen supplies the folder, the description file and the
            // size limits.
            for (size_t i = 0; const JobRecordC* record = model.GetJobRecord(i); ++i) {
                ++progress.jobsStarted;
                progress.jobsRunning += record->job != nullptr ? 1 : 0;
                progress.jobsStopped += record->state == JobRecordState::kStopped ? 1 : 0;
                last = record;
            }
            if (last != nullptr) {
                progress.galleryFolder = last->galleryFolder.c_str();
                progress.descriptionFile = last->descriptionFile.c_str();
                outcome.minFileSize = last->options.minFileSize;
                outcome.maxFileSize = last->options.maxFileSize;
                outcome.minPictureWidth = last->options.minPictureWidth;
                outcome.minPictureHeight = last->options.minPictureHeight;
                outcome.bufferSize = last->options.bufferSize;
            }
            // Called while the model is held, so the callback sees data that cannot change under
            // it.
            report(&progress, context);
        },
        false);
    return true;
}

FM_PLUGIN_EXPORT bool StopDownloads() {
    DownloadManagerC* manager = GetDownloadManager();
    if (manager == nullptr) {
        return false;
    }
    // As the Download Manager's Stop All: every job is asked to stop, every record shows it.
    manager->ChangeModel([&](DownloadModelC& model) {
        // Checks that the manager's lock is held here, because the jobs are stopped from inside
        // the model change.
        manager->AssertHeld();
        // The jobs are asked to stop first and the records are marked afterwards, both under the
        // same hold of the model.
        manager->StopAllJobs();
        model.StopAllRecords();
    });
    return true;
}
