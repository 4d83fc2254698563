#include "platform/inet/url_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/inet/url_cache_index.h"

namespace platform {

namespace {

// FNV-1a, 64 bits: spreads addresses over file names; the record decides equality.
uint64_t HashUrl(std::string_view url) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : url) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool WriteWholeFile(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

UrlCacheC::UrlCacheC(std::string folder) : folder_(std::move(folder)) {}

std::string UrlCacheC::GetDefaultFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (cache != nullptr && *cache == '/') {
        base = cache;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.cache";
    }
    return base + "/fetchmere/urlcache";
}

void UrlCacheC::SetSizeLimit(uint64_t bytes) const {
    UrlCacheIndexC::ForFolder(folder_).SetLimit(bytes);
}

std::string UrlCacheC::GetEntryBase(std::string_view url) const {
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(HashUrl(url)));
    return folder_ + "/" + name;
}

bool UrlCacheC::Lookup(std::string_view url, UrlCacheEntryC* entry) const {
    const std::string base = GetEntryBase(url);
    std::ifstream record(base + ".rec", std::ios::binary);
    if (!record) {
        return false;
    }
    std::string recordedUrl;
    std::getline(record, recordedUrl);
    if (recordedUrl != url) {
        return false;
    }
    std::string headers((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    struct stat info;
    if (stat((base + ".body").c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    entry->filePath = base + ".body";
    entry->headers = std::move(headers);
    UrlCacheIndexC::ForFolder(folder_).Use(base);
    return true;
}

bool UrlCacheC::AddEntry(std::string_view url, std::string_view body,
                         std::string_view headers) const {
    std::string file;
    const int fd = OpenEntryFile(&file);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteWholeFile(fd, body);
    if (close(fd) != 0 || !written) {
        unlink(file.c_str());
        return false;
    }
    return CommitEntry(url, file, body.size(), headers);
}

std::string UrlCacheC::CreateEntryFile() const {
    std::string path;
    const int fd = OpenEntryFile(&path);
    if (fd >= 0) {
        close(fd);
    }
    return path;
}

int UrlCacheC::OpenEntryFile(std::string* path) const {
    UrlCacheIndexC& index = UrlCacheIndexC::ForFolder(folder_);
    // The folder is made once; only when it has gone meanwhile is it made again.
    for (bool retry : {false, true}) {
        if (!index.MakeFolder(retry)) {
            break;
        }
        *path = folder_ + "/new-XXXXXX";
        const int fd = mkostemp(path->data(), O_CLOEXEC);
        if (fd >= 0) {
            return fd;
        }
        if (errno != ENOENT) {
            break;
        }
    }
    path->clear();
    return -1;
}

bool UrlCacheC::CommitEntry(std::string_view url, const std::string& bodyFile, uint64_t bodySize,
                            std::string_view headers) const {
    const std::string base = GetEntryBase(url);
    std::string recordFile;
    const std::string record = std::string(url) + "\n" + std::string(headers);
    bool committed = url.find_first_of("\r\n") == std::string_view::npos;
    if (committed) {
        const int fd = OpenEntryFile(&recordFile);
        committed = fd >= 0 && WriteWholeFile(fd, record);
        committed = (fd >= 0 && close(fd) == 0) && committed;
    }
    // The old record goes first and the new one comes last, so that a record never stands beside
    // a body that is not its own.
    committed = committed && (unlink((base + ".rec").c_str()) == 0 || errno == ENOENT) &&
                rename(bodyFile.c_str(), (base + ".body").c_str()) == 0 &&
                rename(recordFile.c_str(), (base + ".rec").c_str()) == 0;
    if (!committed) {
        unlink(bodyFile.c_str());
        if (!recordFile.empty()) {
            unlink(recordFile.c_str());
        }
        return false;
    }
    const uint64_t size = bodySize + record.size();
    for (const std::string& evicted : UrlCacheIndexC::ForFolder(folder_).Add(base, size)) {
        unlink((evicted + ".rec").c_str());
        unlink((evicted + ".body").c_str());
    }
    return true;
}

}  // namespace platform
