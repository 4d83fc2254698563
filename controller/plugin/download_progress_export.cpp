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
            DownloadOutcomeC& outcome = progress.outcome;
            outcome.linksChecked = model.GetCounter(kStatLinksChecked);
            outcome.otherServers = model.GetCounter(kStatOtherServers);
            outcome.tooSmall = model.GetCounter(kStatTooSmall);
            outcome.tooLarge = model.GetCounter(kStatTooLarge);
            outcome.pictureTooSmall = model.GetCounter(kStatPictureTooSmall);
            outcome.wrongType = model.GetCounter(kStatWrongType);
            outcome.pagesRead = model.GetPagesRead();
            outcome.requiredMissing = model.GetCounter(kStatRequiredMissing);
            outcome.illegalPattern = model.GetCounter(kStatIllegalPattern);
            outcome.bufferFull = model.GetCounter(kStatBufferFull);
            outcome.alreadyStored = model.GetAlreadyStoredFiles();
            progress.filesNotStored = model.GetStoreFailureCount();
            const std::string notStoredReason =
                progress.filesNotStored > 0 ? DescribeStoreError(model.GetLastStoreError()) : "";
            progress.notStoredReason = notStoredReason.c_str();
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
                outcome.minFileSize = last->options.minFileSize;
                outcome.maxFileSize = last->options.maxFileSize;
                outcome.minPictureWidth = last->options.minPictureWidth;
                outcome.minPictureHeight = last->options.minPictureHeight;
                outcome.bufferSize = last->options.bufferSize;
            }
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
        manager->AssertHeld();
        manager->StopAllJobs();
        model.StopAllRecords();
    });
    return true;
}
