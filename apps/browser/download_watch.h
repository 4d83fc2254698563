// Reads the download progress of the process from the loaded plug-in library that reports it,
// and stops its downloads (controller/plugin/download_progress.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controller/plugin/download_progress.h"

namespace apps {

// Files that failed for one reason.
struct FailedFilesC {
    int32_t count = 0;
    std::string reason;  // "HTTP 404 Not Found", "timed out"
};

struct DownloadSnapshotC {
    int32_t jobsStarted = 0;
    int32_t jobsRunning = 0;
    int32_t jobsStopped = 0;
    int32_t filesDone = 0;
    int32_t filesFailed = 0;
    int32_t linksWaiting = 0;
    int32_t connectionsOpen = 0;  // requests in progress, which a stop waits for
    int32_t stopWaitSeconds = 0;  // at most
    int64_t bytes = 0;
    int32_t filesNotStored = 0;
    std::string notStoredReason;
    // Why the other failed files failed, the most frequent reason first.
    std::vector<FailedFilesC> failures;
    std::string galleryFolder;
    std::string descriptionFile;
    controller::DownloadOutcomeC outcome;
};

// Finds the library on first use and keeps it loaded while the watch lives, so that its functions
// stay callable when the browser windows unload their plug-ins.
class DownloadWatchC {
public:
    DownloadWatchC() = default;
    // Gives back the use of the library that the watch holds.
    ~DownloadWatchC();
    DownloadWatchC(const DownloadWatchC&) = delete;
    DownloadWatchC& operator=(const DownloadWatchC&) = delete;

    // False when no loaded library reports progress, or none has a download manager yet (no
    // browser window made one).
    bool Read(DownloadSnapshotC* snapshot);
    // Stops every running download as the Stop command does; false when nothing could be asked.
    bool Stop();

private:
    // Holds the first loaded library that reports progress, once one is loaded; false while none
    // is.
    bool Hold();

    void* library_ = nullptr;  // one use of it (dlopen), given back with dlclose
    controller::GetDownloadProgressFn read_ = nullptr;
    controller::StopDownloadsFn stop_ = nullptr;  // null when the library has none
};

}  // namespace apps
