// What the plug-in library tells a program that drives it about the downloads of the process, as
// the download model has them. A plain C interface: the program finds the function in the loaded
// library by its name, kDownloadProgressFunction.
#pragma once

#include <cstdint>

struct DownloadProgressC {
    int32_t jobsStarted = 0;  // the Download Manager's job records, running or finished
    int32_t jobsRunning = 0;
    int32_t jobsStopped = 0;  // finished because they were stopped
    int32_t filesDone = 0;    // files stored
    int32_t filesFailed = 0;
    int32_t linksWaiting = 0;    // links in the crawls' buffers
    int64_t bytes = 0;           // the bytes of the files stored
    int32_t filesNotStored = 0;  // downloaded but not stored (counted among filesFailed)
    // Why the last of them could not be stored ("no space left on the device"); empty when
    // none failed. Valid during the call of the callback.
    const char* notStoredReason = "";
    // The gallery of the job started last, and its description file; empty before any job.
    // Valid during the call of the callback.
    const char* galleryFolder = "";
    const char* descriptionFile = "";
};

using DownloadProgressFn = void (*)(const DownloadProgressC* progress, void* context);
// bool GetDownloadProgress(DownloadProgressFn report, void* context): calls `report` once with
// the progress under the download manager's lock; false (and no call) before the first browser
// window made the download manager.
using GetDownloadProgressFn = bool (*)(DownloadProgressFn report, void* context);
inline constexpr char kDownloadProgressFunction[] = "GetDownloadProgress";
