// Fetching an address into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

// The most a download into memory waits for the server, and the most bytes it takes (as many as
// the browser takes of a page).
constexpr uint32_t kDownloadToMemoryTimeoutMs = 60000;
constexpr size_t kDownloadToMemoryMaxBytes = size_t{64} << 20;

// Downloads the address through a temporary file, which is deleted whatever happens. A new
// block with the bytes and a terminating NUL, or none on failure, and when there are more than
// `maxBytes`; `size` (when given) gets the number of bytes.
std::unique_ptr<char[]> DownloadUrlToMemory(const char* url, size_t* size = nullptr,
                                            uint32_t timeoutMs = kDownloadToMemoryTimeoutMs,
                                            size_t maxBytes = kDownloadToMemoryMaxBytes);

}  // namespace engine
