// The file of one URL cache entry: its layout, and reading it.
//
// One file holds the whole entry: a first line of fixed size, the address and a line feed, the
// response's status line and headers as the server sent them, then the body. The first line is
//
//   "fmc1 HHHHHHHH BBBBBBBBBBBBBBBB\n"
//
// with the sizes of the headers and of the body in hexadecimal. A file is taken for an entry only
// when these sizes add up to its own: one cut short (by a crash before its data reached the disk)
// or one whose body size was never filled in (all "f") is not. The files are named after a hash
// of the address with kUrlCacheFileSuffix; the address in the file decides equality.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct UrlCacheEntryC;

constexpr std::string_view kUrlCacheFileSuffix = ".ent";
// The names of the files of entries still being written begin with this.
constexpr std::string_view kUrlCacheTempPrefix = "new-";

// The name, for mkstemp, of a file of an entry that this process begins: kUrlCacheTempPrefix, the
// process's id, "-" and six letters or digits.
std::string MakeUrlCacheTempTemplate();

// Whether `name` is the name of a file of an entry being written, as MakeUrlCacheTempTemplate
// makes it or as earlier versions made it (without the process's id); `writer` gets the id of the
// process that writes it, 0 when the name has none.
bool ParseUrlCacheTempName(std::string_view name, pid_t* writer);

// Where the body's size stands in the first line, and the size it takes.
constexpr size_t kUrlCacheBodySizeOffset = 14;
constexpr size_t kUrlCacheBodySizeDigits = 16;
// The body size of a file whose body is still arriving: never the size of a whole file.
constexpr uint64_t kUrlCacheBodySizeUnknown = UINT64_MAX;

// The file's bytes up to the body.
std::string FormatUrlCacheRecord(std::string_view url, std::string_view headers, uint64_t bodySize);
// How many bytes FormatUrlCacheRecord gives for the address and headers.
uint64_t GetUrlCacheRecordSize(std::string_view url, std::string_view headers);

// The body size as it stands in the first line.
std::string FormatUrlCacheBodySize(uint64_t bodySize);

// Reads the entry of `url` from the file at `path`: false when there is none, when the file is
// of another address, when it is not whole, or when it holds more than `maxBytes` (it is then not
// read).
bool ReadUrlCacheFile(const std::string& path, std::string_view url, UrlCacheEntryC* entry,
                      uint64_t maxBytes = UINT64_MAX);

}  // namespace platform
