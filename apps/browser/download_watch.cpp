#include "apps/browser/download_watch.h"

#include <dlfcn.h>
#include <link.h>

namespace {

// The report function of the first loaded library that exports one.
GetDownloadProgressFn FindReportFunction() {
    GetDownloadProgressFn found = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') {
                return 0;
            }
            void* library = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
            if (library == nullptr) {
                return 0;
            }
            void* function = dlsym(library, kDownloadProgressFunction);
            dlclose(library);
            if (function == nullptr) {
                return 0;
            }
            *static_cast<GetDownloadProgressFn*>(data) =
                reinterpret_cast<GetDownloadProgressFn>(function);
            return 1;
        },
        &found);
    return found;
}

}  // namespace

bool DownloadWatchC::Read(DownloadSnapshotC* snapshot) {
    if (read_ == nullptr) {
        read_ = FindReportFunction();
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
            into->galleryFolder = progress->galleryFolder;
            into->descriptionFile = progress->descriptionFile;
        },
        snapshot);
}
