// The URL cache: response bodies and headers on disk, found by their full address.
//
// Each entry is one file holding the address, the response headers and the body
// (url_cache_file.h). Entry files are named after a hash of the address (never after the address
// itself), and the file keeps the address so that two addresses with the same hash never answer
// for each other. An entry is written whole before it gets its name (into a file without a name,
// or under a temporary name that is then renamed into place), so that a look-up sees an old entry
// or a new one, never a half-written one, from any thread or process.
//
// The entries of a folder hold at most its size limit together: adding an entry beyond it
// removes the least recently added or looked-up entries (url_cache_index.h). One entry holds at
// most a share of that limit (UrlCacheIndexC::GetEntryLimit): a response that grows past it is not
// kept, and the file it was written into goes at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/owner_lock.h"

namespace platform {

struct UrlCacheEntryC {
    std::string body;
    std::string headers;  // the response's status line and headers, as the server sent them
};

// A whole entry whose body is held in memory, ready to be put in place.
struct UrlCacheKeptEntryC {
    std::string folder;
    std::string entryPath;  // where the entry goes
    std::string url;
    std::string headers;
    std::string body;

    // Writes the entry with its record in one go into a file that is given its name once whole
    // (where the file system cannot, or an earlier entry's file stands in the way, under a
    // temporary name that is then renamed), replacing any earlier entry of the address. False,
    // with nothing left behind, when it cannot be written or put in place.
    bool Put() const;
};

// The entry of one address while its body arrives. A body of up to kMemoryBytes is kept in
// memory and put in place with its record when the entry is committed (UrlCacheKeptEntryC::Put);
// a larger one goes on in a temporary file of the cache's folder from then on. An entry that would
// grow past what one entry may hold is dropped, its file deleted at once. Owned by one writer;
// nothing is left in the folder unless the entry is committed.
class UrlCacheWriterC {
public:
    // The most body bytes kept in memory.
    static constexpr size_t kMemoryBytes = size_t{512} << 10;

    UrlCacheWriterC() = default;
    UrlCacheWriterC(UrlCacheWriterC&& other) noexcept;
    UrlCacheWriterC& operator=(UrlCacheWriterC&& other) noexcept;
    ~UrlCacheWriterC();

    // False when no entry is being written: none could be begun, or it was committed or dropped.
    bool IsOpen() const { return open_; }

    // Adds bytes to the body; when they cannot be written, or would make the entry larger than
    // one entry may be, the entry is dropped.
    void Append(std::string_view bytes);

    // Puts the entry in place, replacing any earlier entry of the address. False (the entry
    // dropped) when it is not open or cannot be written or put in place.
    bool Commit();

    // Hands the entry to the process's writing thread (url_cache_writes.h), which puts it in
    // place as Commit does; until then a look-up of the address is answered from it. Waits only
    // while too much waits to be written. Nothing happens when the entry is not open.
    void CommitLater();

    // Forgets the entry and deletes its file, when it has one.
    void Drop();

private:
    friend class UrlCacheC;
    friend class UrlCacheWritesC;

    // Moves what is kept in memory into a new temporary file, which stays open; false (the
    // entry dropped) when that fails.
    bool Spill();
    // The entry held in memory, taken out of the writer, which is then no longer open.
    UrlCacheKeptEntryC TakeKept();

    bool open_ = false;
    std::string folder_;
    std::string entryPath_;  // where the entry goes
    std::string url_;
    std::string headers_;
    std::string body_;      // the body while it is kept in memory
    std::string tempPath_;  // where it is written, once it has a file
    OwnerLockC tempHold_;   // the file's lock, from its making until it is in place or removed
    int fd_ = -1;
    uint64_t recordSize_ = 0;        // the file's bytes before the body
    uint64_t maxBytes_ = 0;          // the most the entry's file may hold
    uint64_t bodySize_ = 0;          // appended so far
    uint64_t declaredBodySize_ = 0;  // as the file's first line has it
};

class UrlCacheC {
public:
    // The cache kept in `folder`; the folder is made (mode 0700) when an entry is added.
    explicit UrlCacheC(std::string folder);

    // $XDG_CACHE_HOME/fetchmere/urlcache, or ~/.cache/fetchmere/urlcache when XDG_CACHE_HOME is
    // not set; read anew on each call.
    static std::string GetDefaultFolder();

    // The entry of the address; false when there is none. An entry that waits to be written
    // (UrlCacheWriterC::CommitLater) is the address's entry already.
    bool Lookup(std::string_view url, UrlCacheEntryC* entry) const;

    // Adds the entry of the address, replacing any earlier one (one that waits to be written
    // too). False when the address holds a line break, the entry is larger than one entry may be,
    // or it cannot be written.
    bool AddEntry(std::string_view url, std::string_view body, std::string_view headers) const;

    // Begins the entry of the address whose body is still to arrive; `bodySize` when it is known
    // beforehand. Not open when the address holds a line break or the body is known to be larger
    // than one entry may hold; nothing is written yet.
    UrlCacheWriterC BeginEntry(std::string_view url, std::string_view headers,
                               std::optional<uint64_t> bodySize) const;

    // The most that the folder's entries hold together, for the whole process;
    // kUrlCacheDefaultLimitBytes until set.
    void SetSizeLimit(uint64_t bytes) const;

private:
    std::string GetEntryPath(std::string_view url) const;

    std::string folder_;
};

}  // namespace platform
