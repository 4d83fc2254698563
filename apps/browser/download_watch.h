// Reads the download progress of the process from the loaded plug-in library that reports it,
// and stops its downloads (controller/plugin/download_progress.h).
#pragma once

#include <cstdint>
#include <string>

#include "controller/plugin/download_progress.h"

struct DownloadSnapshotC {
    int32_t jobsStarted = 0;
    int32_t jobsRunning = 0;
    int32_t jobsStopped = 0;
    int32_t filesDone = 0;
    int32_t filesFailed = 0;
    int32_t linksWaiting = 0;
    int64_t bytes = 0;
    int32_t filesNotStored = 0;
    std::string notStoredReason;
    std::string galleryFolder;
    std::string descriptionFile;
    DownloadOutcomeC outcome;
};

class DownloadWatchC {
public:
    // False when no loaded library reports progress, or none has a download manager yet (no
    // browser window made one).
    bool Read(DownloadSnapshotC* snapshot);
    // Stops every running download as the Stop command does; false when nothing could be asked.
    bool Stop();

private:
    GetDownloadProgressFn read_ = nullptr;  // found on first use
    StopDownloadsFn stop_ = nullptr;
};
