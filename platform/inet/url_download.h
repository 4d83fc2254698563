// Fetching an address into a file, synchronously.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Fetches `url` into the file at `path`, replacing what is there, and waits until it is done
// or `timeoutMs` has passed. An http: or https: address is fetched with GET through the configured
// proxy, following redirects; only a final status of 200 to 299 succeeds. A file: address (on this
// machine) is copied when it names a regular file. Data of more than `maxBytes` fails the download
// (an announced length that passes it, at once). False on any failure, and then nothing new is left
// at `path`: the data goes to a temporary file beside it that is renamed to `path` only when
// complete.
bool DownloadUrlToFile(std::string_view url, const std::string& path, uint32_t timeoutMs,
                       uint64_t maxBytes = UINT64_MAX);

}  // namespace platform
