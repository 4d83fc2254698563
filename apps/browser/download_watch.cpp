#include "apps/browser/download_watch.h"

#include <dlfcn.h>
#include <link.h>

namespace {

// The function of that name in the first loaded library that exports one.
template <typename Function>
Function FindLibraryFunction(const char* name) {
    struct SearchC {
        const char* name;
        void* found = nullptr;
    } search{name};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') {
                return 0;
            }
            void* library = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
            if (library == nullptr) {
                return 0;
            }
            auto* search = static_cast<SearchC*>(data);
            search->found = dlsym(library, search->name);
            dlclose(library);
            return search->found != nullptr ? 1 : 0;
        },
        &search);
    return reinterpret_cast<Function>(search.found);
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
