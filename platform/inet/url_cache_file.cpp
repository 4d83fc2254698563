/*
 * Lays out, writes and reads the file of one URL cache entry, and names and recognises the
 * temporary files entries are written into. The writer formats the record with
 * FormatUrlCacheRecord, which holds a placeholder body size while the length is unknown. Once the
 * body is complete, FormatUrlCacheBodySize gives the digits that overwrite that field at
 * kUrlCacheBodySizeOffset. ReadUrlCacheFile accepts a file only when its address matches and the
 * header and body sizes add up exactly to the file's length.
 */
#include "platform/inet/url_cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/inet/url_cache.h"

namespace platform {

namespace {

constexpr std::string_view kMagic = "fmc1 ";
// The letters or digits that mkstemp puts at the end of a name.
constexpr size_t kUniqueChars = 6;
constexpr size_t kHeadersSizeDigits = 8;
// The first line is 31 bytes: the body size begins at 14 (5 magic bytes, 8 header-size digits and
// a space), followed by its 16 digits and the line feed.
constexpr size_t kFirstLineSize = kUrlCacheBodySizeOffset + kUrlCacheBodySizeDigits + 1;
static_assert(kUrlCacheBodySizeOffset == kMagic.size() + kHeadersSizeDigits + 1);

// Every character must be a hex digit, so an empty or damaged field such as "00zz" yields nothing
// and the file is rejected.
std::optional<uint64_t> ParseHex(std::string_view digits) {
    uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// The whole file, or nothing when it cannot be read whole or holds more than `maxBytes`.
std::optional<std::string> ReadFileBytes(const std::string& path, uint64_t maxBytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<uint64_t>(info.st_size) <= maxBytes) {
        bytes.emplace(static_cast<size_t>(info.st_size), '\0');
        size_t done = 0;
        while (done < bytes->size()) {
            const ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // A read of 0 before reaching the size fstat gave means the file shrank in between; it
            // is then not taken at all.
            if (got <= 0) {
                bytes.reset();
                break;
            }
            done += static_cast<size_t>(got);
        }
    }
    close(fd);
    return bytes;
}

}  // namespace

std::string MakeUrlCacheTempTemplate() {
    // For example "new-4321-XXXXXX"; mkostemp replaces the six X characters with a unique suffix.
    return std::string(kUrlCacheTempPrefix) + std::to_string(getpid()) + "-XXXXXX";
}

bool ParseUrlCacheTempName(std::string_view name, pid_t* writer) {
    if (!name.starts_with(kUrlCacheTempPrefix) ||
        name.size() < kUrlCacheTempPrefix.size() + kUniqueChars) {
        return false;
    }
    const std::string_view unique = name.substr(name.size() - kUniqueChars);
    if (!std::all_of(unique.begin(), unique.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
        return false;
    }
    std::string_view id = name.substr(kUrlCacheTempPrefix.size(),
                                      name.size() - kUrlCacheTempPrefix.size() - kUniqueChars);
    *writer = 0;
    // A name with no id, such as "new-ab12CD", comes from the older naming, so it yields writer 0.
    if (id.empty()) {
        return true;
    }
    // "new-4321-ab12CD" leaves id "4321-" and gives writer 4321; an id without the dash, with
    // extra characters, zero or negative is rejected.
    if (!id.ends_with('-')) {
        return false;
    }
    id.remove_suffix(1);
    pid_t value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (error != std::errc() || end != id.data() + id.size() || value <= 0) {
        return false;
    }
    *writer = value;
    return true;
}

std::string FormatUrlCacheBodySize(uint64_t bodySize) {
    char digits[kUrlCacheBodySizeDigits + 1];
    // A 64-bit value never needs more than 16 hex digits, so the field always has exactly this
    // width and Commit can overwrite it in place.
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(bodySize));
    return std::string(digits, kUrlCacheBodySizeDigits);
}

std::string FormatUrlCacheRecord(std::string_view url, std::string_view headers,
                                 uint64_t bodySize) {
    char headersSize[kHeadersSizeDigits + 1];
    std::snprintf(headersSize, sizeof headersSize, "%08zx", headers.size());
    std::string record;
    record.reserve(kFirstLineSize + url.size() + 1 + headers.size());
    record.append(kMagic).append(headersSize).append(" ");
    record.append(FormatUrlCacheBodySize(bodySize)).append("\n");
    record.append(url).append("\n").append(headers);
    return record;
}

uint64_t GetUrlCacheRecordSize(std::string_view url, std::string_view headers) {
    // An address of 20 bytes and 100 bytes of headers give 31 + 20 + 1 + 100 = 152.
    return kFirstLineSize + url.size() + 1 + headers.size();
}

bool ReadUrlCacheFile(const std::string& path, std::string_view url, UrlCacheEntryC* entry,
                      uint64_t maxBytes) {
    std::optional<std::string> bytes = ReadFileBytes(path, maxBytes);
    // The indexing of the first line below depends on at least 31 bytes being present.
    if (!bytes || bytes->size() < kFirstLineSize) {
        return false;
    }
    const std::string_view file = *bytes;
    const std::optional<uint64_t> headersSize =
        ParseHex(file.substr(kMagic.size(), kHeadersSizeDigits));
    const std::optional<uint64_t> bodySize =
        ParseHex(file.substr(kUrlCacheBodySizeOffset, kUrlCacheBodySizeDigits));
    const size_t urlAt = kFirstLineSize;
    // The position is computed from the requested address, so the file of another address with the
    // same hash fails the comparison below.
    const size_t headersAt = urlAt + url.size() + 1;
    // Bounds are checked before each substr, index or subtraction that relies on them; an all-"f"
    // body size never matches the bytes remaining.
    if (!file.starts_with(kMagic) || file[kUrlCacheBodySizeOffset - 1] != ' ' ||
        file[kFirstLineSize - 1] != '\n' || !headersSize || !bodySize || headersAt > file.size() ||
        file.substr(urlAt, url.size()) != url || file[headersAt - 1] != '\n' ||
        file.size() - headersAt < *headersSize ||
        file.size() - headersAt - *headersSize != *bodySize) {
        return false;
    }
    const size_t bodyAt = headersAt + static_cast<size_t>(*headersSize);
    entry->headers.assign(file.substr(headersAt, static_cast<size_t>(*headersSize)));
    // Erasing up to the body leaves only the body in the buffer, which is then moved out instead
    // of copied.
    bytes->erase(0, bodyAt);
    entry->body = std::move(*bytes);
    return true;
}

}  // namespace platform
