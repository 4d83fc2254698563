#include "apps/browser/download_watch.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

using controller::DownloadProgressC;
using controller::GetDownloadProgressFn;
using controller::kDownloadProgressFunction;
using controller::kStopDownloadsFunction;
using controller::StopDownloadsFn;

namespace apps {

namespace {

// The names of the loaded libraries, in the order that they were loaded. They are gathered first
// and opened only once the walk is over: the walk holds the loader's lock, and opening a library
// inside it deadlocks with a window thread that unloads a plug-in.
std::vector<std::string> GetLoadedLibraries() {
    std::vector<std::string> libraries;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &libraries);
    return libraries;
}

}  // namespace

DownloadWatchC::~DownloadWatchC() {
    if (library_ != nullptr) {
        dlclose(library_);
    }
}

bool DownloadWatchC::Hold() {
    if (library_ != nullptr) {
        return true;
    }
    for (const std::string& path : GetLoadedLibraries()) {
        // One more use of a library that is still loaded; none when it was unloaded meanwhile.
        void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr) {
            continue;
        }
        void* read = dlsym(library, kDownloadProgressFunction);
        if (read == nullptr) {
            dlclose(library);
            continue;
        }
        library_ = library;
        read_ = reinterpret_cast<GetDownloadProgressFn>(read);
        stop_ = reinterpret_cast<StopDownloadsFn>(dlsym(library, kStopDownloadsFunction));
        return true;
    }
    return false;
}

bool DownloadWatchC::Read(DownloadSnapshotC* snapshot) {
    if (!Hold()) {
        return false;
    }
    return read_(
        [](const DownloadProgressC* progress, void* context) {
            auto* into = static_cast<DownloadSnapshotC*>(context);
            into->jobsStarted = progress->jobsStarted;
            into->jobsRunning = progress->jobsRunning;
            into->jobsStopped = progress->jobsStopped;
            into->filesDone = progress->filesDone;
            into->filesFailed = progress->filesFailed;
            into->linksWaiting = progress->linksWaiting;
            into->connectionsOpen = progress->connectionsOpen;
            into->stopWaitSeconds = progress->stopWaitSeconds;
            into->bytes = progress->bytes;
            into->filesNotStored = progress->filesNotStored;
            into->notStoredReason = progress->notStoredReason;
            into->failures.clear();
            for (int32_t i = 0; i < progress->failureReasons; ++i) {
                into->failures.push_back(
                    {progress->failures[i].count, progress->failures[i].reason});
            }
            into->galleryFolder = progress->galleryFolder;
            into->descriptionFile = progress->descriptionFile;
            into->outcome = progress->outcome;
        },
        snapshot);
}

bool DownloadWatchC::Stop() {
    return Hold() && stop_ != nullptr && stop_();
}

}  // namespace apps
