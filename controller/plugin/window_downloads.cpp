/*
 * Implements WindowDownloadsC. Open, then OpenStatus, join the window to the download manager and
 * its job manager. Each start goes through RunStart, which checks MayStart inside a modal scope,
 * and then StartJob, which picks the store and hands the parameters to the job manager. OnJobAdded
 * records each started job in runningJobs_. A job's thread reports its end through OnJobRemoved,
 * which posts it to the notice window, so OnJobEnded runs on the window's thread and clears
 * downloading_ once no job remains. StopDownloads waits on the jobs' end events while pumping
 * messages, and Close undoes Open and OpenStatus.
 */
#include "controller/plugin/window_downloads.h"

#include <algorithm>

#include "controller/dlg_download_settings.h"
#include "controller/download_options.h"
#include "controller/download_settings.h"
#include "controller/modal_ui_scope.h"
#include "controller/option_names.h"
#include "controller/options_controller.h"
#include "controller/plugin/job_notice_window.h"
#include "controller/plugin/plugin_window.h"
#include "engine/http/http_connection.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/broker.h"
#include "engine/util/registry_values.h"
#include "galleries/store/gallery_store.h"
#include "galleries/view/slide_navigator.h"
#include "manager/download_job.h"
#include "manager/download_manager.h"
#include "manager/download_status.h"
#include "manager/job_manager.h"
#include "manager/start_job_params.h"
#include "platform/base/messages.h"
#include "platform/base/wait.h"

using engine::CrawlOptionsC;
using engine::GetBrowserUserAgent;
using engine::GetUserAgentOverride;
using engine::kBrokerPolicyId;
using engine::RegReadDword;
using engine::RememberDword;
using engine::SetUserAgentOverride;
using galleries::GalleryC;
using galleries::GalleryStoreI;
using galleries::SlideNavigatorC;
using manager::AttachJobManager;
using manager::CreateDownloadManager;
using manager::CreateJobManager;
using manager::DetachJobManager;
using manager::DownloadJobC;
using manager::DownloadJobI;
using manager::DownloadStatusCommandC;
using manager::GetDefaultConnectionsTotal;
using manager::GetDownloadManagerWindow;
using manager::GetJobsInProgress;
using manager::JobObserverI;
using manager::JobState;
using manager::kStartAskForGallery;
using manager::kStartMaintainDirs;
using manager::ReleaseDownloadManager;
using manager::ResetDownloadStatistics;
using manager::SetDownloadManagerModulePath;
using manager::SetDownloadManagerRegistryKey;
using manager::StartJobParamsC;

namespace controller {

namespace {

// A start is refused only when more downloads than the toolbar allows already run: page script
// and description files are not held back by the disabled buttons.
bool TooManyDownloads() {
    // Strictly greater: with a total of 4 and 4 jobs running, a fifth still starts; with 5
    // running, it is refused.
    return GetJobsInProgress() > GetDefaultConnectionsTotal();
}

// How long the stop loop waits for a message before it looks at the jobs again when it knows of
// no job to wait for.
constexpr uint32_t kUnknownJobPollMs = 100;

// The message window's text from the download status.
void SetStatusText(const char* text, void* window) {
    // `window` is the PluginWindowI that OpenStatus passes as the context pointer (&window_), so
    // the cast matches it.
    static_cast<PluginWindowI*>(window)->SetMessageText(text);
}

}  // namespace

WindowDownloadsC::WindowDownloadsC(PluginWindowI& window, DownloadsHostI& host,
                                   OptionsControllerC& options)
    : window_(window), host_(host), options_(options) {}

WindowDownloadsC::~WindowDownloadsC() = default;

// Must run before OpenStatus, which uses jobManager_. Until it runs, jobManager_ is null and
// MayStart refuses every start.
void WindowDownloadsC::Open(JobObserverI* observer) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // The use taken here is given back only by Close, which checks usesDownloadManager_ to do it
    // once.
    CreateDownloadManager(kBrokerPolicyId);
    usesDownloadManager_ = true;
    SetDownloadManagerModulePath(window.modulePath);
    SetDownloadManagerRegistryKey(kProductKey);

    jobManager_ = CreateJobManager(kBrokerPolicyId);
    jobManager_->AddObserver(observer);
}

void WindowDownloadsC::OpenStatus() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // The status gets SetStatusText with &window_ as its context, so its text lands in this
    // window's message window, and it is given GetJobsInProgress.
    status_ =
        std::make_unique<DownloadStatusCommandC>(&SetStatusText, &window_, &GetJobsInProgress);
    jobManager_->AddObserver(status_.get());
    // Downloads are counted only when the slideshow does not follow them, as ResetStatus's
    // `countDownloads` does.
    status_->Reset(!window.settings->slideWhileDownloading);
    AttachJobManager(jobManager_);
}

void WindowDownloadsC::StopForQuit() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // Both tests are needed because the setting may have been turned off after a job began storing
    // into the window's store.
    if (window.settings->slideWhileDownloading || AnyJobUsesWindowStore()) {
        StopDownloads(true);
    }
}

// Without a job manager (Open never ran, or Close already ran), only the notice window and the
// download manager use are let go.
void WindowDownloadsC::Close(JobObserverI* observer) {
    thread_.AssertCurrent();
    if (jobManager_ != nullptr) {
        // Waits for the job threads that are telling observers right now.
        if (status_) {
            jobManager_->RemoveObserver(status_.get());
            // A job still running keeps the job manager attached below, so the status says that
            // downloads are stopping.
            if (jobManager_->AnyJobActive()) {
                status_->ShowStopping();
            }
        }
        jobManager_->RemoveObserver(observer);
        if (!jobManager_->AnyJobActive()) {
            DetachJobManager(jobManager_);
        }
        // Forgotten even when left attached, so a second Close skips this block.
        jobManager_ = nullptr;
    }
    // After this, OnJobRemoved posts nothing, and the next OnJobAdded makes a new notice window.
    jobNotices_.reset();  // nothing is told any more
    if (usesDownloadManager_) {
        ReleaseDownloadManager();
        usesDownloadManager_ = false;
    }
}

void WindowDownloadsC::ResetStatus(bool countDownloads) {
    thread_.AssertCurrent();
    if (status_) {
        status_->Reset(countDownloads);
    }
}

uint32_t WindowDownloadsC::ReadProductDword(const char* name) const {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    return RegReadDword(window.registryRoot, kProductKey, name);
}

// Skipped once an override exists, so the first window with a browser sets it for the process. An
// empty agent from the browser sets nothing, and the next start tries again.
void WindowDownloadsC::SetUserAgentOnce() {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    platform::WebBrowserI* browser = window.browser;
    if (browser == nullptr || !GetUserAgentOverride().empty()) {
        return;
    }
    const std::string agent = GetBrowserUserAgent(browser);
    if (!agent.empty()) {
        SetUserAgentOverride(agent.c_str());
    }
}

// With DownSlide the job stores into the window's own store, so a second download in this window
// is refused while one runs. Otherwise the job gets the gallery folder as its root.
bool WindowDownloadsC::ChooseJobStore(StartJobParamsC* params) {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    if (window.settings->slideWhileDownloading) {
        if (downloading_) {
            return false;
        }
        params->galleryStore = window.store;
    } else {
        params->rootFolder = window.settings->galleryFolder;
    }
    return true;
}

bool WindowDownloadsC::MayStart() {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    SetUserAgentOnce();
    // SetUserAgentOnce runs first, even when the start is then refused.
    return jobManager_ != nullptr && window.browser != nullptr && !TooManyDownloads();
}

bool WindowDownloadsC::RunStart(const std::function<bool(const PluginWindowC&)>& start) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // The scope spans MayStart and the whole of `start`, the Download Settings dialog included.
    const ModalUiScope scope(window.frame, nullptr, PluginModuleState().GetResourceHandle());
    if (!MayStart()) {
        return false;
    }
    return start(window);
}

bool WindowDownloadsC::StartPageDownload(bool showDialog, GalleryC* openedDescription) {
    // The lambda captures by reference. RunStart calls it before returning, so `showDialog` and
    // `openedDescription` are still alive when it runs.
    return RunStart([&](const PluginWindowC& window) {
        thread_.AssertCurrent();
        window.thread.AssertCurrent();
        StartJobParamsC params;
        if (showDialog) {
            // Read from the registry before the dialog, so the dialog starts from the stored
            // choices and may change both.
            bool resetStatistics = ReadProductDword(kSettingResetStats) != 0;
            bool openManager = ReadProductDword(kSettingOpenDownloadManager) != 0;
            const DownloadSettingsContextC context{window.settings, window.store,
                                                   window.presets,  window.moduleFolder,
                                                   window.frame,    window.browser};
            const bool accepted = RunDownloadSettingsDialog(context, &openManager, &resetStatistics,
                                                            &params.galleryName);
            host_.OnSettingsDialogClosed();
            if (!accepted) {
                return false;
            }
            RememberDword(window.registryRoot, kProductKey, kSettingResetStats,
                          resetStatistics ? 1 : 0);
            RememberDword(window.registryRoot, kProductKey, kSettingOpenDownloadManager,
                          openManager ? 1 : 0);
            // Storing applies the options again, which rewrites the settings' record: store a copy.
            const CrawlOptionsC chosen = window.settings->crawlOptions;
            options_.StoreCrawlOptions(nullptr, window.settings->maintainDirs, chosen);
        } else if (window.settings->selectGallery) {
            // Without the dialog, a gallery is asked for only when the settings say so. With the
            // dialog, params.galleryName comes from it.
            params.flags |= kStartAskForGallery;
        }
        // Read from the registry again, so a start without the dialog also follows the stored
        // setting.
        if (ReadProductDword(kSettingResetStats) != 0) {
            ResetDownloadStatistics();
        }
        if (window.settings->maintainDirs) {
            params.flags |= kStartMaintainDirs;
        }
        params.browser = window.browser;
        params.parentWindow = window.frame;
        params.openedDescription = openedDescription;
        // The job gets the window's own crawl options, unlike StartLinkDownload, which passes a
        // changed copy.
        params.options = &window.settings->crawlOptions;
        return StartJob(&params, false);  // the caller starts the slideshow
    });
}

bool WindowDownloadsC::StartLinkDownload(const std::string& address,
                                         const std::optional<std::string>& secondAddress) {
    return RunStart([&](const PluginWindowC& window) {
        thread_.AssertCurrent();
        window.thread.AssertCurrent();
        std::string page;
        // The shown page's address goes with the job as pageAddress. When it cannot be read, the
        // start is refused.
        if (platform::Failed(window.browser->GetLocationURL(&page))) {
            return false;
        }
        // A link is fetched by itself: one level, from any server, whatever its size.
        CrawlOptionsC options = window.settings->crawlOptions;
        options.maxDepth = 1;
        options.sameServerOnly = false;
        options.minFileSize = 0;
        options.maxFileSize = 0;
        options.minPictureWidth = 0;
        options.minPictureHeight = 0;
        options.requiredPatterns = {};
        options.ignoredPatterns = {};

        StartJobParamsC params;
        params.parentWindow = window.frame;
        // Assigned, not or-ed in: a link download never gets kStartMaintainDirs.
        params.flags = window.settings->selectGallery ? kStartAskForGallery : 0;
        params.address = address;
        params.secondAddress = secondAddress.value_or(std::string());
        params.pageAddress = page;
        params.options = &options;
        return StartJob(&params, true);
    });
}

bool WindowDownloadsC::StartJob(StartJobParamsC* params, bool startSlideshow) {
    // Fills galleryStore or rootFolder before the job manager sees the parameters. A second
    // DownSlide download that is refused starts nothing.
    if (!ChooseJobStore(params)) {
        return false;
    }
    // The Download To Gallery dialog goes over the Download Manager window while that stays on top.
    if (const platform::WindowHandle managerWindow = GetDownloadManagerWindow()) {
        params->parentWindow = managerWindow;
    }
    // When no job starts, downloading_ and the commands stay as they were.
    DownloadJobI* job = jobManager_->StartJob(params);
    if (job == nullptr) {
        return false;
    }
    OnDownloadStarted(job, startSlideshow);
    return true;
}

void WindowDownloadsC::OnDownloadStarted(DownloadJobI* job, bool startSlideshow) {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // Set before the host is told, so the host's calls already see IsDownloading as true.
    downloading_ = true;
    if (window.settings->slideWhileDownloading) {
        if (SlideNavigatorC* navigator = window.navigator) {
            // The navigator moves to the new job's gallery, which the slideshow then shows.
            navigator->SetGallery(job->GetGallery());
        }
        if (startSlideshow) {
            host_.StartSlideshow();
        }
    }
    host_.OnDownloadingChanged(true);
}

bool WindowDownloadsC::AnyJobUsesWindowStore() const {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    GalleryStoreI* store = window.store;
    return store != nullptr &&
           std::any_of(runningJobs_.begin(), runningJobs_.end(), [store](DownloadJobC* job) {
               // A finished job still in runningJobs_ (its notice not yet handled) does not count.
               return job->GetStore() == store && job->GetState() != JobState::kFinished;
           });
}

bool WindowDownloadsC::StopDownloads(bool wait) {
    thread_.AssertCurrent();
    // Having nothing to stop counts as success, and the host's commands are left as they are.
    if (jobManager_ == nullptr || !jobManager_->AnyJobActive()) {
        return true;
    }
    host_.DisableCommands();
    if (status_) {
        status_->ShowStopping();
    }
    // With `wait` false, only the loop below waits.
    jobManager_->StopAll(wait);
    while (jobManager_->AnyJobActive()) {
        // A job that ends wakes the wait as a message does.
        const std::vector<platform::WaitableI*> ends = GetRunningJobEnds();
        // The result is an index: below ends.size() for a job's end, ends.size() for a message, or
        // kWaitFailed. With no known end event, it polls every 100 ms so that jobs still active
        // are looked at again.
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
    if (status_) {
        status_->ClearText();
    }
    // Cleared here directly. OnJobEnded, when it comes later, finds downloading_ false and does
    // not tell the host again.
    downloading_ = false;
    // Told with restoreFocus true, unlike an end that OnJobEnded handles.
    host_.OnDownloadingChanged(true);
    return true;
}

std::vector<platform::WaitableI*> WindowDownloadsC::GetRunningJobEnds() {
    std::vector<platform::WaitableI*> ends;
    for (DownloadJobC* job : runningJobs_) {
        // Only unfinished jobs are waited on. The next OnJobEnded drops finished ones from the
        // list.
        if (job->GetState() != JobState::kFinished) {
            ends.push_back(job->GetEndEvent());
        }
    }
    return ends;
}

void WindowDownloadsC::OnJobAdded(DownloadJobC* job) {
    thread_.AssertCurrent();
    // Made on the first job and kept until Close. Its callback runs OnJobEnded on the window's
    // thread.
    if (!jobNotices_) {
        jobNotices_ =
            std::make_unique<JobNoticeWindowC>([this](DownloadJobC* ended) { OnJobEnded(ended); });
    }
    runningJobs_.push_back(job);
}

void WindowDownloadsC::OnJobRemoved(DownloadJobC* job) {
    // Runs on the job's thread, and the posted job reaches OnJobEnded on the window's thread.
    // After Close, jobNotices_ is null and the end is dropped.
    if (jobNotices_) {
        jobNotices_->Post(job);
    }
}

void WindowDownloadsC::OnJobEnded(DownloadJobC* job) {
    thread_.AssertCurrent();
    // A job that told its end is done, whatever its state says yet; one that finished without
    // telling (disconnected by a stop that waited) is done as well.
    std::erase_if(runningJobs_, [job](DownloadJobC* running) {
        // Example: jobs A and B run, and B finished without telling. When A's notice arrives, both
        // A and B are erased.
        return running == job || running->GetState() == JobState::kFinished;
    });
    // The host is told only when the last job ends while a download is marked as running. A stop
    // has already cleared downloading_ itself.
    if (!runningJobs_.empty() || !downloading_) {
        return;
    }
    downloading_ = false;
    host_.OnDownloadingChanged(false);
}

}  // namespace controller
