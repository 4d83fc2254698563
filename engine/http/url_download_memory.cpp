/*
 * Downloads a URL into a temporary file, reads that file back into one memory block, and then
 * deletes the file.
 */
#include "engine/http/url_download_memory.h"

#include "engine/util/temp_file.h"
#include "platform/inet/url_download.h"
#include "platform/shell/file_operations.h"

namespace engine {

namespace {

constexpr size_t kPathRoom = 4096;

}  // namespace

std::unique_ptr<char[]> DownloadUrlToMemory(const char* url, size_t* size, uint32_t timeoutMs,
                                            size_t maxBytes) {
    if (size) {
        *size = 0;
    }
    char path[kPathRoom];
    // Without a URL or a temporary name nothing is created, so there is nothing to delete.
    if (!url || !MakeTempFileName(path, sizeof path, nullptr)) {
        return nullptr;
    }
    std::unique_ptr<char[]> block;
    if (platform::DownloadUrlToFile(url, path, timeoutMs, maxBytes)) {
        size_t read = 0;
        block = ReadWholeFile(path, &read);
        // size stays 0 when either the download or the read fails.
        if (size && block) {
            *size = read;
        }
    }
    // The file is deleted whether or not the download succeeded.
    platform::DeleteFile(path);
    return block;
}

}  // namespace engine
