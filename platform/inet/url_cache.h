// The URL cache: response bodies and headers on disk, found by their full address.
//
// Each entry is a body file and a record of the address and the response headers. Entry files
// are named after a hash of the address (never after the address itself), and the record keeps
// the address so that two addresses with the same hash never answer for each other. Entries are
// made whole and then renamed into place, so that a look-up sees an old entry or a new one, never
// a half-written one, from any thread or process.
//
// The entries of a folder hold at most its size limit together: adding an entry beyond it
// removes the least recently added or looked-up entries (url_cache_index.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct UrlCacheEntryC {
    std::string filePath;  // the body
    std::string headers;   // the response's status line and headers, as the server sent them
};

class UrlCacheC {
public:
    // The cache kept in `folder`; the folder is made (mode 0700) when an entry is added.
    explicit UrlCacheC(std::string folder);

    // $XDG_CACHE_HOME/fetchmere/urlcache, or ~/.cache/fetchmere/urlcache when XDG_CACHE_HOME is
    // not set; read anew on each call.
    static std::string GetDefaultFolder();

    // The entry of the address; false when there is none.
    bool Lookup(std::string_view url, UrlCacheEntryC* entry) const;

    // Adds the entry of the address, replacing any earlier one. False when the address holds a
    // line break or the entry cannot be written.
    bool AddEntry(std::string_view url, std::string_view body, std::string_view headers) const;

    // A new, empty file in the cache's folder for the body of an entry that is still arriving;
    // empty when none can be made. The caller hands it to CommitEntry or deletes it.
    std::string CreateEntryFile() const;
    // The same, open for writing: the descriptor (the caller closes it), or -1 with `path`
    // empty.
    int OpenEntryFile(std::string* path) const;

    // The most that the folder's entries hold together, for the whole process;
    // kUrlCacheDefaultLimitBytes until set.
    void SetSizeLimit(uint64_t bytes) const;

    // Makes the file from CreateEntryFile, of `bodySize` bytes, the body of the address's entry,
    // replacing any earlier entry. On failure the file is deleted.
    bool CommitEntry(std::string_view url, const std::string& bodyFile, uint64_t bodySize,
                     std::string_view headers) const;

private:
    std::string GetEntryBase(std::string_view url) const;

    std::string folder_;
};

}  // namespace platform
