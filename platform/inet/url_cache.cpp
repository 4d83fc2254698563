#include "platform/inet/url_cache.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/inet/url_cache_file.h"
#include "platform/inet/url_cache_index.h"
#include "platform/inet/url_cache_writes.h"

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

// Writes the pieces one after the other, as few calls as it takes.
bool WriteWhole(int fd, std::initializer_list<std::string_view> pieces) {
    std::vector<iovec> parts;
    for (const std::string_view piece : pieces) {
        if (!piece.empty()) {
            parts.push_back({const_cast<char*>(piece.data()), piece.size()});
        }
    }
    size_t next = 0;
    while (next < parts.size()) {
        const ssize_t written =
            writev(fd, parts.data() + next,
                   static_cast<int>(std::min<size_t>(parts.size() - next, IOV_MAX)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        auto left = static_cast<size_t>(written);
        while (next < parts.size() && left >= parts[next].iov_len) {
            left -= parts[next].iov_len;
            ++next;
        }
        if (left > 0) {
            parts[next].iov_base = static_cast<char*>(parts[next].iov_base) + left;
            parts[next].iov_len -= left;
        }
    }
    return true;
}

// A new, empty file in the cache's folder, open for writing, and held in `hold` until it is in
// place or removed: the descriptor, or -1 with `path` empty.
int OpenTempFileIn(const std::string& folder, std::string* path, OwnerLockC* hold) {
    UrlCacheIndexC& index = UrlCacheIndexC::ForFolder(folder);
    // The folder is made once; only when it has gone meanwhile is it made again.
    for (bool retry : {false, true}) {
        if (!index.MakeFolder(retry)) {
            break;
        }
        *path = folder + "/" + MakeUrlCacheTempTemplate();
        const int fd = mkostemp(path->data(), O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT) {
                break;
            }
            continue;
        }
        *hold = OwnerLockC::HoldFile(fd, *path);
        if (hold->IsHeld()) {
            return fd;
        }
        // Not lockable, or taken by a sweep before it was held (ENOENT): not used.
        const bool swept = errno == ENOENT;
        close(fd);
        if (!swept) {
            unlink(path->c_str());
        }
    }
    path->clear();
    return -1;
}

// Writes a whole entry into a file of the folder that has no name yet and then gives it the
// entry's name, so that it appears whole at once. False, with nothing left behind, when the file
// system cannot do that or when the entry's name is taken (only a rename replaces a file).
bool WriteNamelessEntry(const std::string& folder, const std::string& entryPath,
                        std::initializer_list<std::string_view> pieces) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const bool named = WriteWhole(fd, pieces) && linkat(AT_FDCWD, self.c_str(), AT_FDCWD,
                                                        entryPath.c_str(), AT_SYMLINK_FOLLOW) == 0;
    close(fd);
    return named;
}

// The entry of the file `entryPath` is in place with `size` bytes: the folder's index counts it,
// and the entries that it pushes beyond the folder's limit go.
void AddToIndex(const std::string& folder, const std::string& entryPath, uint64_t size) {
    for (const std::string& evicted : UrlCacheIndexC::ForFolder(folder).Add(entryPath, size)) {
        unlink(evicted.c_str());
    }
}

}  // namespace

UrlCacheWriterC::UrlCacheWriterC(UrlCacheWriterC&& other) noexcept {
    *this = std::move(other);
}

UrlCacheWriterC& UrlCacheWriterC::operator=(UrlCacheWriterC&& other) noexcept {
    if (this != &other) {
        Drop();
        open_ = std::exchange(other.open_, false);
        folder_ = std::move(other.folder_);
        entryPath_ = std::move(other.entryPath_);
        url_ = std::move(other.url_);
        headers_ = std::move(other.headers_);
        body_ = std::exchange(other.body_, {});
        tempPath_ = std::exchange(other.tempPath_, {});
        tempHold_ = std::move(other.tempHold_);
        fd_ = std::exchange(other.fd_, -1);
        recordSize_ = other.recordSize_;
        maxBytes_ = other.maxBytes_;
        bodySize_ = other.bodySize_;
        declaredBodySize_ = other.declaredBodySize_;
    }
    return *this;
}

UrlCacheWriterC::~UrlCacheWriterC() {
    Drop();
}

bool UrlCacheWriterC::Spill() {
    const std::string record = FormatUrlCacheRecord(url_, headers_, declaredBodySize_);
    fd_ = OpenTempFileIn(folder_, &tempPath_, &tempHold_);
    if (fd_ < 0 || !WriteWhole(fd_, {record, body_})) {
        Drop();
        return false;
    }
    body_ = std::string();
    return true;
}

void UrlCacheWriterC::Append(std::string_view bytes) {
    if (!open_ || bytes.empty()) {
        return;
    }
    if (bytes.size() > maxBytes_ - recordSize_ - bodySize_) {
        // A body this large is not kept: what was written of it goes now, not at the end of a
        // body that may never end.
        Drop();
        return;
    }
    if (fd_ < 0) {
        if (body_.size() + bytes.size() <= kMemoryBytes) {
            body_ += bytes;
            bodySize_ += bytes.size();
            return;
        }
        if (!Spill()) {
            return;
        }
    }
    if (!WriteWhole(fd_, {bytes})) {
        Drop();
        return;
    }
    bodySize_ += bytes.size();
}

bool UrlCacheWriterC::Commit() {
    if (!open_) {
        return false;
    }
    if (fd_ < 0) {
        return TakeKept().Put();
    }
    bool whole = true;
    if (bodySize_ != declaredBodySize_) {
        // The body's size is written last: until then the file is not whole.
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
    tempHold_.Release();
    open_ = false;
    AddToIndex(folder_, entryPath_, recordSize_ + bodySize_);
    return true;
}

void UrlCacheWriterC::CommitLater() {
    if (!open_) {
        return;
    }
    // The index is made before the writes, so that it outlasts them at the process's end.
    UrlCacheIndexC::ForFolder(folder_);
    if (fd_ < 0) {
        UrlCacheWritesC::Get().Add(TakeKept());
    } else {
        UrlCacheWritesC::Get().Add(std::move(*this));
    }
}

UrlCacheKeptEntryC UrlCacheWriterC::TakeKept() {
    open_ = false;
    return {std::move(folder_), std::move(entryPath_), std::move(url_), std::move(headers_),
            std::exchange(body_, {})};
}

bool UrlCacheKeptEntryC::Put() const {
    // The whole entry at once, with the body's size that it has: named when whole where the
    // file system can, else written under a temporary name and renamed.
    const std::string record = FormatUrlCacheRecord(url, headers, body.size());
    UrlCacheIndexC& index = UrlCacheIndexC::ForFolder(folder);
    if (!index.MakeFolder() || !WriteNamelessEntry(folder, entryPath, {record, body})) {
        std::string tempPath;
        OwnerLockC hold;  // until the file is in place or removed
        const int fd = OpenTempFileIn(folder, &tempPath, &hold);
        if (fd < 0) {
            return false;
        }
        const bool written = WriteWhole(fd, {record, body});
        if (close(fd) != 0 || !written || rename(tempPath.c_str(), entryPath.c_str()) != 0) {
            unlink(tempPath.c_str());
            return false;
        }
    }
    AddToIndex(folder, entryPath, record.size() + body.size());
    return true;
}

void UrlCacheWriterC::Drop() {
    open_ = false;
    body_ = std::string();
    if (fd_ >= 0) {
        close(std::exchange(fd_, -1));
    }
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    tempHold_.Release();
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
    // The index is made before the writes, so that it outlasts them at the process's end.
    UrlCacheIndexC& index = UrlCacheIndexC::ForFolder(folder_);
    switch (UrlCacheWritesC::Get().Find(path, url, entry)) {
        case UrlCacheWritesC::Found::kEntry:
            return true;  // the index counts it as new once it is in place
        case UrlCacheWritesC::Found::kOther:
            return false;
        case UrlCacheWritesC::Found::kNone:
            break;
    }
    if (!ReadUrlCacheFile(path, url, entry, index.GetEntryLimit())) {
        return false;
    }
    index.Use(path);
    return true;
}

bool UrlCacheC::AddEntry(std::string_view url, std::string_view body,
                         std::string_view headers) const {
    UrlCacheWriterC writer = BeginEntry(url, headers, body.size());
    writer.Append(body);
    if (writer.IsOpen()) {
        // The index is made before the writes, so that it outlasts them at the process's end.
        UrlCacheIndexC::ForFolder(folder_);
        UrlCacheWritesC::Get().Settle(writer.entryPath_);
    }
    return writer.Commit();
}

UrlCacheWriterC UrlCacheC::BeginEntry(std::string_view url, std::string_view headers,
                                      std::optional<uint64_t> bodySize) const {
    UrlCacheWriterC writer;
    if (url.find_first_of("\r\n") != std::string_view::npos) {
        return writer;
    }
    const uint64_t recordSize = GetUrlCacheRecordSize(url, headers);
    const uint64_t maxBytes = UrlCacheIndexC::ForFolder(folder_).GetEntryLimit();
    if (recordSize > maxBytes || (bodySize && *bodySize > maxBytes - recordSize)) {
        return writer;
    }
    writer.open_ = true;
    writer.folder_ = folder_;
    writer.entryPath_ = GetEntryPath(url);
    writer.url_ = url;
    writer.headers_ = headers;
    writer.recordSize_ = recordSize;
    writer.maxBytes_ = maxBytes;
    writer.declaredBodySize_ = bodySize.value_or(kUrlCacheBodySizeUnknown);
    return writer;
}

}  // namespace platform
