// A library that reports download progress as the plug-in library does, for the tests of the
// program's download watch: one download started, and the stops asked for so far.
#include <cstdint>

#include "controller/plugin/download_progress.h"

using controller::DownloadProgressC;
using controller::DownloadProgressFn;

namespace {

int32_t stopsAsked = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) bool GetDownloadProgress(
    DownloadProgressFn report, void* context) {
    DownloadProgressC progress;
    progress.jobsStarted = 1;
    progress.jobsStopped = stopsAsked;
    progress.galleryFolder = "/galleries/h";
    report(&progress, context);
    return true;
}

extern "C" __attribute__((visibility("default"))) bool StopDownloads() {
    ++stopsAsked;
    return true;
}
