#include "platform/inet/url_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/inet/url_cache_file.h"
#include "platform/inet/url_cache_index.h"

namespace platform {

namespace {

// FNV-1a, 64 bits: spreads addresses over file names; the entry's file decides equality.
uint64_t HashUrl(std::string_view url) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : url) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool WriteWhole(int fd, std::string_view bytes) {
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

UrlCacheWriterC::UrlCacheWriterC(UrlCacheWriterC&& other) noexcept {
    *this = std::move(other);
}

UrlCacheWriterC& UrlCacheWriterC::operator=(UrlCacheWriterC&& other) noexcept {
    if (this != &other) {
        Drop();
        folder_ = std::move(other.folder_);
        entryPath_ = std::move(other.entryPath_);
        tempPath_ = std::exchange(other.tempPath_, {});
        fd_ = std::exchange(other.fd_, -1);
        recordSize_ = other.recordSize_;
        bodySize_ = other.bodySize_;
        declaredBodySize_ = other.declaredBodySize_;
    }
    return *this;
}

UrlCacheWriterC::~UrlCacheWriterC() {
    Drop();
}

void UrlCacheWriterC::Append(std::string_view bytes) {
    if (fd_ < 0 || bytes.empty()) {
        return;
    }
    if (!WriteWhole(fd_, bytes)) {
        Drop();
        return;
    }
    bodySize_ += bytes.size();
}

bool UrlCacheWriterC::Commit() {
    if (fd_ < 0) {
        return false;
    }
    // The body's size is written last: until then the file is not whole.
    bool whole = true;
    if (bodySize_ != declaredBodySize_) {
        const std::string digits = FormatUrlCacheBodySize(bodySize_);
        whole = pwrite(fd_, digits.data(), digits.size(), kUrlCacheBodySizeOffset) ==
                static_cast<ssize_t>(digits.size());
    }
    whole = close(std::exchange(fd_, -1)) == 0 && whole;
    if (!whole || rename(tempPath_.c_str(), entryPath_.c_str()) != 0) {
        Drop();
        return false;
    }
    tempPath_.clear();
    for (const std::string& evicted :
         UrlCacheIndexC::ForFolder(folder_).Add(entryPath_, recordSize_ + bodySize_)) {
        unlink(evicted.c_str());
    }
    return true;
}

void UrlCacheWriterC::Drop() {
    if (fd_ >= 0) {
        close(std::exchange(fd_, -1));
    }
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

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

std::string UrlCacheC::GetEntryPath(std::string_view url) const {
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(HashUrl(url)));
    return folder_ + "/" + name + std::string(kUrlCacheFileSuffix);
}

bool UrlCacheC::Lookup(std::string_view url, UrlCacheEntryC* entry) const {
    const std::string path = GetEntryPath(url);
    if (!ReadUrlCacheFile(path, url, entry)) {
        return false;
    }
    UrlCacheIndexC::ForFolder(folder_).Use(path);
    return true;
}

bool UrlCacheC::AddEntry(std::string_view url, std::string_view body,
                         std::string_view headers) const {
    UrlCacheWriterC writer = BeginEntry(url, headers, body.size());
    writer.Append(body);
    return writer.Commit();
}

UrlCacheWriterC UrlCacheC::BeginEntry(std::string_view url, std::string_view headers,
                                      std::optional<uint64_t> bodySize) const {
    UrlCacheWriterC writer;
    if (url.find_first_of("\r\n") != std::string_view::npos) {
        return writer;
    }
    writer.declaredBodySize_ = bodySize.value_or(kUrlCacheBodySizeUnknown);
    const std::string record = FormatUrlCacheRecord(url, headers, writer.declaredBodySize_);
    writer.fd_ = OpenTempFile(&writer.tempPath_);
    if (writer.fd_ < 0) {
        return writer;
    }
    writer.folder_ = folder_;
    writer.entryPath_ = GetEntryPath(url);
    writer.recordSize_ = record.size();
    if (!WriteWhole(writer.fd_, record)) {
        writer.Drop();
    }
    return writer;
}

int UrlCacheC::OpenTempFile(std::string* path) const {
    UrlCacheIndexC& index = UrlCacheIndexC::ForFolder(folder_);
    // The folder is made once; only when it has gone meanwhile is it made again.
    for (bool retry : {false, true}) {
        if (!index.MakeFolder(retry)) {
            break;
        }
        *path = folder_ + "/" + std::string(kUrlCacheTempPrefix) + "XXXXXX";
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

}  // namespace platform
