#include "platform/inet/url_cache_index.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <tuple>

#include "platform/base/owner_lock.h"
#include "platform/inet/url_cache_file.h"

namespace platform {

namespace {

bool MakeFolderPath(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

// The two files of an entry in the cache's earlier layout; they are removed when found.
bool IsEarlierLayoutFile(std::string_view name) {
    return name.ends_with(".body") || name.ends_with(".rec");
}

// A file of an entry begun by an earlier version, which named it without its process's id and
// held no lock on it, that has not changed for this long was left by a process that ended before
// it could finish the entry.
constexpr time_t kAbandonedAfterSeconds = 24 * 60 * 60;

// Removes the file of an entry being written at `path` when its writer can no longer finish it:
// one named with its writer's id is held by the writer until it is in place, and goes when
// nobody holds it (removed while the lock is held); one of an earlier version goes when it has
// not changed for kAbandonedAfterSeconds.
void RemoveIfAbandoned(pid_t writer, const std::string& path, time_t now) {
    if (writer > 0) {
        const OwnerLockC abandoned = OwnerLockC::TakeAbandonedFile(path);
        if (abandoned.IsHeld()) {
            unlink(path.c_str());
        }
        return;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        now - info.st_mtim.tv_sec > kAbandonedAfterSeconds) {
        unlink(path.c_str());
    }
}

}  // namespace

UrlCacheIndexC& UrlCacheIndexC::ForFolder(const std::string& folder) {
    static MutexC mutex;
    static std::map<std::string, std::unique_ptr<UrlCacheIndexC>> indexes FM_GUARDED_BY(mutex);
    UrlCacheIndexC* index = nullptr;
    bool made = false;
    {
        MutexLockC lock(mutex);
        std::unique_ptr<UrlCacheIndexC>& slot = indexes[folder];
        if (!slot) {
            slot.reset(new UrlCacheIndexC(folder));
            made = true;
        }
        index = slot.get();
    }
    if (made) {
        // What earlier runs left unfinished goes when the process first reaches the folder.
        MutexLockC lock(index->mutex_);
        index->Load();
    }
    return *index;
}

bool UrlCacheIndexC::MakeFolder(bool retry) {
    MutexLockC lock(mutex_);
    if (!folderMade_ || retry) {
        folderMade_ = MakeFolderPath(folder_);
    }
    return folderMade_;
}

void UrlCacheIndexC::SetLimit(uint64_t bytes) {
    MutexLockC lock(mutex_);
    limit_ = bytes;
}

uint64_t UrlCacheIndexC::GetEntryLimit() const {
    MutexLockC lock(mutex_);
    return limit_ / kEntryShare;
}

void UrlCacheIndexC::Load() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    DIR* dir = opendir(folder_.c_str());
    if (dir == nullptr) {
        return;
    }
    // The files' times give the order of the entries of earlier runs.
    std::vector<std::tuple<int64_t, std::string, uint64_t>> found;
    const time_t now = time(nullptr);
    while (const dirent* item = readdir(dir)) {
        const std::string_view name = item->d_name;
        const std::string path = folder_ + "/" + std::string(name);
        struct stat info;
        pid_t writer = 0;
        if (IsEarlierLayoutFile(name)) {
            unlink(path.c_str());
        } else if (ParseUrlCacheTempName(name, &writer)) {
            RemoveIfAbandoned(writer, path, now);
        } else if (name.ends_with(kUrlCacheFileSuffix) && stat(path.c_str(), &info) == 0 &&
                   S_ISREG(info.st_mode)) {
            found.emplace_back(int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec,
                               path, static_cast<uint64_t>(info.st_size));
        }
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    for (const auto& [time, path, size] : found) {
        const uint64_t use = nextUse_++;
        entries_[path] = {size, use};
        byUse_[use] = path;
        total_ += size;
    }
}

std::vector<std::string> UrlCacheIndexC::Add(const std::string& path, uint64_t size) {
    MutexLockC lock(mutex_);
    Load();
    EntryC& entry = entries_[path];
    byUse_.erase(entry.use);
    total_ = total_ - entry.size + size;
    entry = {size, nextUse_++};
    byUse_[entry.use] = path;
    std::vector<std::string> evicted;
    while (total_ > limit_ && byUse_.size() > 1) {
        const auto oldest = byUse_.begin();
        const auto gone = entries_.find(oldest->second);
        total_ -= gone->second.size;
        evicted.push_back(oldest->second);
        entries_.erase(gone);
        byUse_.erase(oldest);
    }
    return evicted;
}

void UrlCacheIndexC::Use(const std::string& path) {
    MutexLockC lock(mutex_);
    Load();
    const auto found = entries_.find(path);
    if (found == entries_.end()) {
        return;
    }
    byUse_.erase(found->second.use);
    found->second.use = nextUse_++;
    byUse_[found->second.use] = path;
}

}  // namespace platform
