/*
 * Turns the job manager's events into changes of the download model and its statistics, so the
 * model mirrors every job's progress. Each handler reads what it needs from the job or item first
 * and then makes one change through the owner's ChangeModel, under the global mutex. The two free
 * functions map a skip reason to counter bits. OnItemSkipped uses the first for an item refused
 * before it is buffered. OnItemFinished uses the second once the transfer ends. The connection
 * hooks pass straight through to the owner's pause.
 */
#include "manager/download_model_observer.h"

#include "engine/crawl/download_item.h"
#include "galleries/gallery/gallery.h"
#include "manager/download_job.h"
#include "manager/download_model.h"
#include "manager/download_statistics.h"
#include "manager/job_manager.h"

using engine::ContentClass;
using engine::CrawlOptionsC;
using engine::DownloadItemI;
using engine::SkipReason;
using galleries::GalleryC;

namespace manager {

// Maps a reason for skipping an item before its transfer to counter bits; for example
// kFileTooSmall gives 1 | 4 = 5. A full buffer, an exceeded server ratio and an already stored
// file do not raise links checked. Any other reason gives 0, so nothing is counted.
uint32_t SkippedItemStatBits(int32_t reason) {
    switch (static_cast<SkipReason>(reason)) {
        case SkipReason::kFileTypeDisabled:
            return kStatLinksChecked | kStatWrongType;
        case SkipReason::kFileTooSmall:
            return kStatLinksChecked | kStatTooSmall;
        case SkipReason::kFileTooLarge:
            return kStatLinksChecked | kStatTooLarge;
        case SkipReason::kServerDisabled:
            return kStatLinksChecked | kStatOtherServers;
        case SkipReason::kBufferFull:
        case SkipReason::kServerRatioExceeded:
            return kStatBufferFull;
        case SkipReason::kAlreadyDownloaded:
            return kStatAlreadyDownloaded;
        case SkipReason::kRequiredPatternMissing:
            return kStatLinksChecked | kStatRequiredMissing;
        case SkipReason::kIllegalPattern:
            return kStatLinksChecked | kStatIllegalPattern;
        case SkipReason::kPictureTooSmall:
            return kStatLinksChecked | kStatPictureTooSmall;
        default:
            return 0;
    }
}

// Maps the reason a finished item ended with to counter bits; for example kOk gives 1 | 16 = 17
// and kDownloadError gives 1 | 64 = 65. Every reason raises links checked, and a reason with no
// case of its own raises only that bit.
uint32_t FinishedItemStatBits(int32_t reason) {
    switch (static_cast<SkipReason>(reason)) {
        case SkipReason::kOk:
            return kStatLinksChecked | kStatDownloaded;
        case SkipReason::kDownloadError:
            return kStatLinksChecked | kStatFailed;
        case SkipReason::kAlreadyDownloaded:  // stored meanwhile by another writer
            return kStatLinksChecked | kStatAlreadyDownloaded;
        case SkipReason::kFileTypeDisabled:
        case SkipReason::kFileTooSmall:
        case SkipReason::kFileTooLarge:
        case SkipReason::kPictureTooSmall:
            return SkippedItemStatBits(reason);  // counted as when skipped before the transfer
        default:
            return kStatLinksChecked;
    }
}

// Registers at once, so events can arrive before the constructor returns.
DownloadModelObserverC::DownloadModelObserverC(DownloadModelOwnerI* owner, JobManagerI* jobManager)
    : owner_(owner), jobManager_(jobManager) {
    jobManager_->AddObserver(this);
}

// Unregisters before the members go, so no event reaches a destroyed observer.
DownloadModelObserverC::~DownloadModelObserverC() {
    jobManager_->RemoveObserver(this);
}

void DownloadModelObserverC::OnJobAdded(DownloadJobC* job) {
    // The gallery is read before the global mutex, under its own (its store's).
    const std::string galleryName = job->GetGalleryName();
    // Folder and description stay empty when the job has no gallery.
    std::string folder;
    std::string description;
    if (const GalleryC* gallery = job->GetGallery()) {
        platform::ReentrantLockC lock(gallery->GetMutex());
        folder = gallery->GetFolderPath();
        description = gallery->GetDescriptionFilePath();
    }
    const CrawlOptionsC options = job->GetOptions();
    owner_->ChangeModel([&](DownloadModelC& model) {
        model.AddJobRecord(job, galleryName, this);
        model.SetJobGalleryFiles(job, folder, description);
        model.SetJobOptions(job, options);
        // The process-wide job count rises inside the same change that adds the record.
        owner_->CountJob(+1);
    });
}

void DownloadModelObserverC::OnJobRemoved(DownloadJobC* job) {
    owner_->ChangeModel([&](DownloadModelC& model) {
        // Ends the record and lowers the job count by one in the same change, matching OnJobAdded.
        model.FinishJobRecord(job);
        owner_->CountJob(-1);
    });
}

void DownloadModelObserverC::OnItemSkipped(DownloadJobC*, DownloadItemI* item) {
    const SkipReason reason = item->GetSkipReason();
    const uint32_t bits = SkippedItemStatBits(static_cast<int32_t>(reason));
    // Only an already downloaded item carries its address; an empty string means nothing is
    // counted by address.
    const std::string address = reason == SkipReason::kAlreadyDownloaded ? item->GetUrl() : "";
    owner_->ChangeModel([&](DownloadModelC& model) {
        DownloadStatisticsC& statistics = model.GetStatistics();
        statistics.AddToCounters(bits, 1);
        if (!address.empty()) {
            // Counts each address once, however many times it is skipped.
            statistics.CountAlreadyStored(address);
        }
    });
}

void DownloadModelObserverC::OnItemBuffered(DownloadJobC*, DownloadItemI* item) {
    owner_->ChangeModel([&](DownloadModelC& model) {
        // Raises links in buffer; OnItemDropped or OnItemDownloading later lowers it by one.
        model.GetStatistics().AddToCounters(kStatInBuffer, 1);
        model.AddPending(item);
    });
}

void DownloadModelObserverC::OnItemDropped(DownloadJobC*, DownloadItemI* item) {
    const SkipReason reason = item->GetSkipReason();
    owner_->ChangeModel([&](DownloadModelC& model) {
        model.GetStatistics().AddToCounters(kStatInBuffer, -1);
        // A drop for these reasons also counts as buffer full, as a skip for the same reasons
        // would.
        if (reason == SkipReason::kBufferFull || reason == SkipReason::kServerRatioExceeded) {
            model.GetStatistics().AddToCounters(kStatBufferFull, 1);
        }
        model.RemovePending(item);
    });
}

void DownloadModelObserverC::OnItemDownloading(DownloadJobC* job, DownloadItemI* item) {
    // Computed before the change; only an item still at kOk gets a file record.
    const bool ok = item->GetSkipReason() == SkipReason::kOk;
    owner_->ChangeModel([&](DownloadModelC& model) {
        model.GetStatistics().AddToCounters(kStatInBuffer, -1);
        model.RemovePending(item);
        if (ok) {
            model.UpdateFileRecord(job, item, true);
        }
    });
}

void DownloadModelObserverC::OnItemPriorityChanged(DownloadJobC*, DownloadItemI* item) {
    owner_->ChangeModel([&](DownloadModelC& model) { model.PendingChanged(item); });
}

void DownloadModelObserverC::OnChildrenPriorityChanged(DownloadJobC*, DownloadItemI* parent,
                                                       int32_t delta) {
    const int32_t parentId = parent->GetId();
    owner_->ChangeModel(
        [&](DownloadModelC& model) { model.RaisePendingChildren(parentId, delta); });
}

void DownloadModelObserverC::OnItemStalled(DownloadJobC* job, DownloadItemI* item) {
    // Passes false, so the model is not marked changed for a stall.
    owner_->ChangeModel([&](DownloadModelC& model) { model.UpdateFileRecord(job, item, true); },
                        false);
}

void DownloadModelObserverC::OnItemProgress(DownloadJobC* job, DownloadItemI* item) {
    owner_->ChangeModel([&](DownloadModelC& model) { model.UpdateFileRecord(job, item, false); });
}

void DownloadModelObserverC::OnItemFinished(DownloadJobC* job, DownloadItemI* item) {
    const int32_t reason = static_cast<int32_t>(item->GetSkipReason());
    // A page is fetched for its links and never kept: it finishes as of a type not enabled.
    const bool pageRead = static_cast<SkipReason>(reason) == SkipReason::kFileTypeDisabled &&
                          item->GetContentClass() == ContentClass::kPage;
    // A file that another writer stored meanwhile finishes as already downloaded.
    const std::string alreadyStored =
        static_cast<SkipReason>(reason) == SkipReason::kAlreadyDownloaded ? item->GetUrl() : "";
    // Read before the change, so the item is not queried under the global mutex.
    const int storeError = item->GetStoreError();
    const uint32_t failureCode = item->GetFailureCode();
    owner_->ChangeModel([&](DownloadModelC& model) {
        DownloadStatisticsC& statistics = model.GetStatistics();
        const uint32_t bits = FinishedItemStatBits(reason);
        statistics.AddToCounters(bits, 1);
        if (pageRead) {
            statistics.CountPageRead();
        }
        // Equal only for a reason outside the listed cases of FinishedItemStatBits, since every
        // listed case adds a second bit. Such an end counts as stopped when the reason is kKilled,
        // else as another end.
        if (bits == kStatLinksChecked) {
            statistics.CountUntoldEnd(static_cast<SkipReason>(reason) == SkipReason::kKilled);
        }
        if (!alreadyStored.empty()) {
            statistics.CountAlreadyStored(alreadyStored);
        }
        // A store error takes precedence: a download error with a store error is counted only as a
        // store failure, never also by its failure code.
        if (storeError != 0) {
            statistics.AddStoreFailure(storeError);
        } else if (static_cast<SkipReason>(reason) == SkipReason::kDownloadError) {
            statistics.CountFailure(failureCode);
        }
        // A last update without the progress flag runs only for a completed file or a size
        // refusal; every other end goes straight to FinishFileRecord.
        switch (static_cast<SkipReason>(reason)) {
            case SkipReason::kOk:
            case SkipReason::kFileTooSmall:
            case SkipReason::kFileTooLarge:
            case SkipReason::kPictureTooSmall:
                model.UpdateFileRecord(job, item, false);
                break;
            default:
                break;
        }
        model.FinishFileRecord(job, item);
    });
}

// Only ever sets the flag to true and leaves it untouched otherwise, so the value the caller
// passed in stands unless a pause is collecting.
void DownloadModelObserverC::IsPausing(bool* pausing) {
    if (owner_->IsCollectingConnections()) {
        *pausing = true;
    }
}

void DownloadModelObserverC::ReleaseConnections(DownloadJobC* job, int32_t count) {
    owner_->LendConnections(job, count);
}

}  // namespace manager
