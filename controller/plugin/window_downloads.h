// The downloads of a browser window: starting them from the shown page or for a link that page
// script hands in, stopping them, and learning on the window's thread that they have ended. It
// holds the window's use of the process's download manager and job manager, the jobs started
// here that have not told their end, and the message window's download status. Browser window's
// thread only, but for OnJobRemoved.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/thread_checker.h"

namespace engine {
class CrawlOptionsC;
}  // namespace engine
namespace galleries {
class GalleryC;
}  // namespace galleries
namespace manager {
class DownloadJobC;
class DownloadJobI;
class DownloadStatusCommandC;
class JobManagerI;
class JobObserverI;
struct StartJobParamsC;
}  // namespace manager

namespace platform {
class WaitableI;
}  // namespace platform

namespace controller {

class JobNoticeWindowC;
class OptionsControllerC;
struct PluginWindowC;
class PluginWindowI;

// What the window's downloads need of the rest of the controller.
class DownloadsHostI {
public:
    // A download started or ended: the commands' sensitivity (with `restoreFocus` as in
    // PluginWindowI::UpdateCommands) and the message text follow.
    virtual void OnDownloadingChanged(bool restoreFocus) = 0;
    virtual void StartSlideshow() = 0;
    // Every command but the message window is insensitive until the stop is over.
    virtual void DisableCommands() = 0;
    // The Download Settings dialog has closed: it may have saved or changed presets.
    virtual void OnSettingsDialogClosed() = 0;

protected:
    ~DownloadsHostI() = default;
};

class WindowDownloadsC {
public:
    // None is owned; each outlives the downloads. `options` stores the crawl options that the
    // Download Settings dialog chose.
    WindowDownloadsC(PluginWindowI& window, DownloadsHostI& host, OptionsControllerC& options);
    ~WindowDownloadsC();
    WindowDownloadsC(const WindowDownloadsC&) = delete;
    WindowDownloadsC& operator=(const WindowDownloadsC&) = delete;

    // Takes a use of the download manager and makes the window's job manager, which tells
    // `observer` (the controller) of the jobs.
    void Open(manager::JobObserverI* observer);
    // Once the message window exists: the download status writes into it, and the job manager
    // is the download manager's.
    void OpenStatus();
    // What the window's end does: stops its downloads when the slideshow follows them or a job
    // stores into the window's store (which goes with the window).
    void StopForQuit();
    // Lets go of the job manager (kept while a job still runs) and of the download manager;
    // `observer` hears no more.
    void Close(manager::JobObserverI* observer);

    // Starts a download of the shown page, after the Download Settings dialog when
    // `showDialog`; `openedDescription` is the description document shown in the browser whose
    // recorded download is repeated (none for the page itself). False when none started.
    bool StartPageDownload(bool showDialog, galleries::GalleryC* openedDescription);
    // Starts a download of the link (and the second address with it) for page script; false
    // when it is refused. The slideshow starts with it when it follows downloads.
    bool StartLinkDownload(const std::string& address,
                           const std::optional<std::string>& secondAddress);
    // Stops this window's downloads and returns once they have ended or the thread is asked to
    // quit (the request stays for the thread's own loop); with `wait` the job manager first
    // waits for them itself. Always true.
    bool StopDownloads(bool wait);
    // A download started here runs.
    bool IsDownloading() const { return downloading_; }
    // The status text; `countDownloads` when the slideshow does not run while downloading.
    void ResetStatus(bool countDownloads);

    // On the thread that started the job.
    void OnJobAdded(manager::DownloadJobC* job);
    // On the job's thread, before the job counts as finished: the window's thread acts on it.
    void OnJobRemoved(manager::DownloadJobC* job);

private:
    // Sets the user-agent text of the HTTP requests from the browser, once per process.
    void SetUserAgentOnce() FM_REQUIRES(thread_);
    // The store of a new job: this window's with `DownSlide`, else the gallery location for a
    // store of the job's own. False when `DownSlide` refuses a second download in this window.
    bool ChooseJobStore(manager::StartJobParamsC* params) FM_REQUIRES(thread_);
    // Starts the job of `params` into the store chosen for it (ChooseJobStore); false when none
    // started.
    bool StartJob(manager::StartJobParamsC* params, bool startSlideshow) FM_REQUIRES(thread_);
    // Sets the user agent once; false when no download may start now (no job manager or browser
    // yet, or too many downloads run).
    bool MayStart() FM_REQUIRES(thread_);
    // Runs `start` with the window, inside the scope of the plug-in's modal dialogs, once a
    // download may start now (MayStart, which runs inside the scope too); false when none may,
    // else what `start` returns.
    bool RunStart(const std::function<bool(const PluginWindowC&)>& start);
    // A job of this window has started: the commands, the slideshow's gallery, the message.
    void OnDownloadStarted(manager::DownloadJobI* job, bool startSlideshow) FM_REQUIRES(thread_);
    // On the browser thread: the job has told its end.
    void OnJobEnded(manager::DownloadJobC* job);
    // A job started here that has not ended stores into this window's gallery store (started
    // while DownSlide was on, whatever it is now).
    bool AnyJobUsesWindowStore() const FM_REQUIRES(thread_);
    // The end events of the jobs that have not finished.
    std::vector<platform::WaitableI*> GetRunningJobEnds() FM_REQUIRES(thread_);
    uint32_t ReadProductDword(const char* name) const;

    PluginWindowI& window_;
    DownloadsHostI& host_;
    OptionsControllerC& options_;
    manager::JobManagerI* jobManager_ FM_GUARDED_BY(thread_) = nullptr;
    bool usesDownloadManager_ FM_GUARDED_BY(thread_) = false;
    std::atomic<bool> downloading_{false};
    std::unique_ptr<manager::DownloadStatusCommandC> status_
        FM_GUARDED_BY(thread_);  // the message window's downloads
    // The jobs started here that have not told their end.
    std::vector<manager::DownloadJobC*> runningJobs_ FM_GUARDED_BY(thread_);
    // Brings the jobs' ends from their threads to this window's thread. Not guarded: a job's
    // thread reads it in OnJobRemoved, while the job manager holds the window's observers.
    std::unique_ptr<JobNoticeWindowC> jobNotices_;
    const platform::ThreadCheckerC thread_;  // the browser window's, which made it
};

}  // namespace controller
