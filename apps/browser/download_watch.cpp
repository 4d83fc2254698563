#include "apps/browser/download_watch.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace {

// The function of that name in the first loaded library that exports one. The libraries'
// names are gathered first and opened only once the walk is over: the walk holds the loader's
// lock, and opening a library inside it deadlocks with a window thread that unloads a plug-in.
template <typename Function>
Function FindLibraryFunction(const char* name) {
    std::vector<std::string> libraries;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &libraries);
    for (const std::string& path : libraries) {
        void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr) {
            continue;
        }
        void* found = dlsym(library, name);
        dlclose(library);
        if (found != nullptr) {
            return reinterpret_cast<Function>(found);
        }
    }
    return nullptr;
}

}  // namespace

bool DownloadWatchC::Read(DownloadSnapshotC* snapshot) {
    if (read_ == nullptr) {
        read_ = FindLibraryFunction<GetDownloadProgressFn>(kDownloadProgressFunction);
        if (read_ == nullptr) {
            return false;
        }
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
    if (stop_ == nullptr) {
        stop_ = FindLibraryFunction<StopDownloadsFn>(kStopDownloadsFunction);
        if (stop_ == nullptr) {
            return false;
        }
    }
    return stop_();
}
