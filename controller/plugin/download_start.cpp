// The controller's downloads: starting them from the shown page or for a link that page script
// hands in, stopping this window's downloads, and learning on the browser thread that they have
// ended.
#include <algorithm>

#include "controller/dlg_download_settings.h"
#include "controller/download_options.h"
#include "controller/modal_ui_scope.h"
#include "controller/option_names.h"
#include "controller/plugin/download_command_set.h"
#include "controller/plugin/job_notice_window.h"
#include "engine/http/http_connection.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/registry_values.h"
#include "galleries/gallery_store.h"
#include "galleries/slide_navigator.h"
#include "manager/download_job.h"
#include "manager/download_manager.h"
#include "manager/download_status.h"
#include "manager/job_manager.h"
#include "manager/start_job_params.h"
#include "platform/base/messages.h"
#include "platform/base/wait.h"

namespace {

// A start is refused only when more downloads than the toolbar allows already run: page script
// and description files are not held back by the disabled buttons.
bool TooManyDownloads() {
    return GetJobsInProgress() > GetDefaultConnectionsTotal();
}

// How long the stop loop waits for a message before it looks at the jobs again when it knows of
// no job to wait for.
constexpr uint32_t kUnknownJobPollMs = 100;

}  // namespace

void DownloadCommandSetC::SetUserAgentOnce() {
    if (!browser_ || !GetUserAgentOverride().empty()) {
        return;
    }
    const std::string agent = GetBrowserUserAgent(browser_.Get());
    if (!agent.empty()) {
        SetUserAgentOverride(agent.c_str());
    }
}

bool DownloadCommandSetC::ChooseJobStore(StartJobParamsC* params) {
    if (window_.settings->slideWhileDownloading) {
        if (downloading_) {
            return false;
        }
        params->galleryStore = galleryStore_.get();
    } else {
        params->rootFolder = window_.settings->galleryFolder;
    }
    return true;
}

bool DownloadCommandSetC::StartPageDownload(bool showDialog, GalleryC* openedDescription) {
    const controller::ModalUiScope scope(window_.frame, nullptr,
                                         controller::PluginModuleState().GetResourceHandle());
    SetUserAgentOnce();
    if (jobManager_ == nullptr || !browser_ || TooManyDownloads()) {
        return false;
    }
    StartJobParamsC params;
    if (showDialog) {
        bool resetStatistics = ReadProductDword(kSettingResetStats) != 0;
        bool openManager = ReadProductDword(kSettingOpenDownloadManager) != 0;
        const controller::DownloadSettingsContextC context{window_.settings, galleryStore_.get(),
                                                           presets_.get(),   window_.moduleFolder,
                                                           window_.frame,    browser_.Get()};
        const bool accepted = controller::RunDownloadSettingsDialog(
            context, &openManager, &resetStatistics, &params.galleryName);
        // The dialog may have saved or changed presets.
        BuildPlayControl();
        if (!accepted) {
            return false;
        }
        RememberDword(window_.registryRoot, kProductKey, kSettingResetStats,
                      resetStatistics ? 1 : 0);
        RememberDword(window_.registryRoot, kProductKey, kSettingOpenDownloadManager,
                      openManager ? 1 : 0);
        // Storing applies the options again, which rewrites the settings' record: store a copy.
        const CrawlOptionsC chosen = window_.settings->crawlOptions;
        options_.StoreCrawlOptions(nullptr, window_.settings->maintainDirs, chosen);
    } else if (window_.settings->selectGallery) {
        params.flags |= kStartAskForGallery;
    }
    if (ReadProductDword(kSettingResetStats) != 0) {
        ResetDownloadStatistics();
    }
    if (window_.settings->maintainDirs) {
        params.flags |= kStartMaintainDirs;
    }
    params.browser = browser_.Get();
    params.parentWindow = window_.frame;
    params.openedDescription = openedDescription;
    params.options = &window_.settings->crawlOptions;
    if (!ChooseJobStore(&params)) {
        return false;
    }
    DownloadJobI* job = jobManager_->StartJob(&params);
    if (job == nullptr) {
        return false;
    }
    // The caller starts the slideshow.
    OnDownloadStarted(job, false);
    return true;
}

bool DownloadCommandSetC::StartLinkDownload(const std::string& address,
                                            const std::optional<std::string>& secondAddress) {
    FM_CHECK_THREAD(windowThread_);
    const controller::ModalUiScope scope(window_.frame, nullptr,
                                         controller::PluginModuleState().GetResourceHandle());
    SetUserAgentOnce();
    if (jobManager_ == nullptr || !browser_ || TooManyDownloads()) {
        return false;
    }
    std::string page;
    if (platform::Failed(browser_->GetLocationURL(&page))) {
        return false;
    }
    // A link is fetched by itself: one level, from any server, whatever its size.
    CrawlOptionsC options = window_.settings->crawlOptions;
    options.maxDepth = 1;
    options.sameServerOnly = false;
    options.minFileSize = 0;
    options.maxFileSize = 0;
    options.minPictureWidth = 0;
    options.minPictureHeight = 0;
    options.requiredPatterns = {};
    options.ignoredPatterns = {};

    StartJobParamsC params;
    params.parentWindow = window_.frame;
    params.flags = window_.settings->selectGallery ? kStartAskForGallery : 0;
    params.address = address;
    params.secondAddress = secondAddress.value_or(std::string());
    params.pageAddress = page;
    params.options = &options;
    if (!ChooseJobStore(&params)) {
        return false;
    }
    DownloadJobI* job = jobManager_->StartJob(&params);
    if (job == nullptr) {
        return false;
    }
    OnDownloadStarted(job, true);
    return true;
}

void DownloadCommandSetC::OnDownloadStarted(DownloadJobI* job, bool startSlideshow) {
    downloading_ = true;
    if (window_.settings->slideWhileDownloading) {
        if (SlideNavigatorC* navigator = navigator_.get()) {
            navigator->SetGallery(job->GetGallery());
        }
        if (startSlideshow) {
            StartSlideshow();
        }
    }
    UpdateCommands(true);
    UpdateMessageText();
}

bool DownloadCommandSetC::AnyJobUsesWindowStore() const {
    return galleryStore_ &&
           std::any_of(runningJobs_.begin(), runningJobs_.end(), [this](DownloadJobC* job) {
               return job->GetStore() == galleryStore_.get() &&
                      job->GetState() != JobState::kFinished;
           });
}

bool DownloadCommandSetC::StopDownloads(bool wait) {
    if (jobManager_ == nullptr || !jobManager_->AnyJobActive()) {
        return true;
    }
    DisableCommands();
    if (statusCommand_) {
        statusCommand_->ShowStopping();
    }
    jobManager_->StopAll(wait);
    while (jobManager_->AnyJobActive()) {
        // A job that ends wakes the wait as a message does.
        const std::vector<platform::WaitableI*> ends = GetRunningJobEnds();
        const int woken = platform::MsgWaitForObjects(
            ends, ends.empty() ? kUnknownJobPollMs : platform::kInfinite);
        if (woken == platform::kWaitFailed) {
            break;
        }
        // A quit request ends the wait and is posted again for the thread's own loop.
        if (woken == static_cast<int>(ends.size()) &&
            platform::DispatchNextMessage() == platform::PumpResult::kQuit) {
            break;
        }
    }
    if (statusCommand_) {
        statusCommand_->ClearText();
    }
    downloading_ = false;
    UpdateCommands(true);
    UpdateMessageText();
    return true;
}

std::vector<platform::WaitableI*> DownloadCommandSetC::GetRunningJobEnds() {
    std::vector<platform::WaitableI*> ends;
    for (DownloadJobC* job : runningJobs_) {
        if (job->GetState() != JobState::kFinished) {
            ends.push_back(job->GetEndEvent());
        }
    }
    return ends;
}

void DownloadCommandSetC::OnJobAdded(DownloadJobC* job) {
    if (!jobNotices_) {
        jobNotices_ =
            std::make_unique<JobNoticeWindowC>([this](DownloadJobC* ended) { OnJobEnded(ended); });
    }
    runningJobs_.push_back(job);
}

void DownloadCommandSetC::OnJobRemoved(DownloadJobC* job) {
    // On the job's thread, before the job counts as finished: the window's thread acts on it.
    if (jobNotices_) {
        jobNotices_->Post(job);
    }
}

void DownloadCommandSetC::OnJobEnded(DownloadJobC* job) {
    // A job that told its end is done, whatever its state says yet; one that finished without
    // telling (disconnected by a stop that waited) is done as well.
    std::erase_if(runningJobs_, [job](DownloadJobC* running) {
        return running == job || running->GetState() == JobState::kFinished;
    });
    if (!runningJobs_.empty() || !downloading_) {
        return;
    }
    downloading_ = false;
    UpdateCommands(false);
    UpdateMessageText();
}
