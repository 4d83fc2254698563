// What the process knows of one URL cache folder: that the folder exists, and its entries in
// the order of their last use with their total size, so that the cache stays within its size
// limit by dropping the least recently used entries.
//
// The index is read from the folder when the process first reaches it (the entries' times give
// their order) and kept up to date as entries are added and used. Reading it removes the files of
// the cache's earlier layout and the files of entries that a process began and left unfinished:
// the process has ended, or the file has not changed for a day. No other file of the folder is
// touched. Every member may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/mutex.h"

namespace platform {

constexpr uint64_t kUrlCacheDefaultLimitBytes = uint64_t{250} << 20;

class UrlCacheIndexC {
public:
    // The index of the folder, made at the first call for it.
    static UrlCacheIndexC& ForFolder(const std::string& folder);

    // Makes the folder (mode 0700) at the first call, and again after `retry` (when a file could
    // not be made in it). False when it cannot be made.
    bool MakeFolder(bool retry = false);

    // The most that the entries may hold together; beyond it the least recently used go.
    void SetLimit(uint64_t bytes);
    // The most that one entry's file may hold: a share of the limit, so that no one response
    // takes the cache. An entry that grows past it is dropped while it is written.
    uint64_t GetEntryLimit() const;

    // The entry of the file `path` was added with `size` bytes, or used. Gives the files of the
    // entries to remove to get within the limit, never the one just added.
    std::vector<std::string> Add(const std::string& path, uint64_t size);
    void Use(const std::string& path);

private:
    // One entry may hold this share of the limit.
    static constexpr uint64_t kEntryShare = 8;

    explicit UrlCacheIndexC(std::string folder) : folder_(std::move(folder)) {}
    void Load() FM_REQUIRES(mutex_);

    struct EntryC {
        uint64_t size = 0;
        uint64_t use = 0;  // a number that grows with each use
    };

    const std::string folder_;
    mutable MutexC mutex_;
    bool loaded_ FM_GUARDED_BY(mutex_) = false;
    bool folderMade_ FM_GUARDED_BY(mutex_) = false;
    uint64_t limit_ FM_GUARDED_BY(mutex_) = kUrlCacheDefaultLimitBytes;
    uint64_t total_ FM_GUARDED_BY(mutex_) = 0;
    uint64_t nextUse_ FM_GUARDED_BY(mutex_) = 1;
    std::unordered_map<std::string, EntryC> entries_ FM_GUARDED_BY(mutex_);
    std::map<uint64_t, std::string> byUse_ FM_GUARDED_BY(mutex_);
};

}  // namespace platform
