// What the plug-in library tells a program that drives it about the downloads of the process, as
// the download model has them, and how the program stops them. A plain C interface: the program
// finds the functions in the loaded library by their names.
#pragma once

#include <cstdint>

namespace controller {

// What became of the links that the crawls checked, by the statistics counters, and the limits
// of the job started last that those counts refer to (0: no limit).
struct DownloadOutcomeC {
    int32_t linksChecked = 0;
    int32_t otherServers = 0;     // refused: on another server
    int32_t tooSmall = 0;         // below the least file size
    int32_t tooLarge = 0;         // above the largest file size
    int32_t pictureTooSmall = 0;  // narrower or lower than the least picture size
    int32_t wrongType = 0;        // of a type not enabled, pages read included
    int32_t pagesRead = 0;        // pages read for their links
    int32_t stopped = 0;          // ended as the download was stopped
    int32_t endedOtherwise = 0;   // ended for a reason none of these tells
    int32_t requiredMissing = 0;  // matching no required pattern
    int32_t illegalPattern = 0;   // matching an ignored pattern
    int32_t bufferFull = 0;       // dropped: the link buffer was full
    int32_t alreadyStored = 0;    // files in the gallery already, each once
    int32_t minFileSize = 0;      // bytes
    int32_t maxFileSize = 0;      // bytes
    int32_t minPictureWidth = 0;
    int32_t minPictureHeight = 0;
    int32_t bufferSize = 0;  // links
};

// One reason why downloads failed, and how many failed for it.
struct DownloadFailureC {
    const char* reason = "";  // "HTTP 404 Not Found", "timed out"
    int32_t count = 0;
};

struct DownloadProgressC {
    int32_t jobsStarted = 0;  // the Download Manager's job records, running or finished
    int32_t jobsRunning = 0;
    int32_t jobsStopped = 0;  // finished because they were stopped
    int32_t filesDone = 0;    // files stored
    int32_t filesFailed = 0;
    int32_t linksWaiting = 0;  // links in the crawls' buffers
    // The crawls' requests in progress, which a stop waits for: at most `stopWaitSeconds`, and
    // only while their bytes come.
    int32_t connectionsOpen = 0;
    int32_t stopWaitSeconds = 0;
    int64_t bytes = 0;           // the bytes of the files stored
    int32_t filesNotStored = 0;  // downloaded but not stored (counted among filesFailed)
    // Why the last of them could not be stored ("no space left on the device"); empty when
    // none failed. Valid during the call of the callback.
    const char* notStoredReason = "";
    // Why the other files failed, each reason once, the most frequent first: `failureReasons`
    // entries whose counts add up to filesFailed - filesNotStored. Valid during the call of the
    // callback.
    const DownloadFailureC* failures = nullptr;
    int32_t failureReasons = 0;
    // The gallery of the job started last, and its description file; empty before any job.
    // Valid during the call of the callback.
    const char* galleryFolder = "";
    const char* descriptionFile = "";
    DownloadOutcomeC outcome;
};

using DownloadProgressFn = void (*)(const DownloadProgressC* progress, void* context);
// bool GetDownloadProgress(DownloadProgressFn report, void* context): calls `report` once with
// the progress under the download manager's lock; false (and no call) before the first browser
// window made the download manager.
using GetDownloadProgressFn = bool (*)(DownloadProgressFn report, void* context);
inline constexpr char kDownloadProgressFunction[] = "GetDownloadProgress";

// bool StopDownloads(): stops every running download as the Stop command does; each ends on its
// own thread soon after (GetDownloadProgress tells when). False before the first browser window
// made the download manager.
using StopDownloadsFn = bool (*)();
inline constexpr char kStopDownloadsFunction[] = "StopDownloads";

}  // namespace controller
