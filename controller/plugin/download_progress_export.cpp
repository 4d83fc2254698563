// The plug-in library's report of download progress for the program that drives it.
#include "controller/plugin/download_progress.h"
#include "galleries/store_error.h"
#include "host/plugin_contract.h"
#include "manager/download_manager.h"

FM_PLUGIN_EXPORT bool GetDownloadProgress(DownloadProgressFn report, void* context) {
    DownloadManagerC* manager = GetDownloadManager();
    if (manager == nullptr || report == nullptr) {
        return false;
    }
    manager->ChangeModel(
        [&](DownloadModelC& model) {
            DownloadProgressC progress;
            progress.filesDone = model.GetCounter(kStatDownloaded);
            progress.filesFailed = model.GetCounter(kStatFailed);
            progress.linksWaiting = model.GetCounter(kStatInBuffer);
            progress.bytes = model.GetStoredBytes();
            progress.filesNotStored = model.GetStoreFailureCount();
            if (progress.filesNotStored > 0) {
                progress.notStoredReason = DescribeStoreError(model.GetLastStoreError());
            }
            const JobRecordC* last = nullptr;
            for (size_t i = 0; const JobRecordC* record = model.GetJobRecord(i); ++i) {
                ++progress.jobsStarted;
                progress.jobsRunning += record->job != nullptr ? 1 : 0;
                progress.jobsStopped += record->state == JobRecordState::kStopped ? 1 : 0;
                last = record;
            }
            if (last != nullptr) {
                progress.galleryFolder = last->galleryFolder.c_str();
                progress.descriptionFile = last->descriptionFile.c_str();
            }
            report(&progress, context);
        },
        false);
    return true;
}
