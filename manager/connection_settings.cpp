/*
 * Reads the Download Manager's connection settings from decimal text values under the product key
 * in the user's root. It copies them into crawl options, giving a default to each value that is
 * missing or not positive, and caps each one at the 32-bit range.
 */
#include "manager/connection_settings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

#include "engine/crawl/crawl_options.h"
#include "engine/util/registry_values.h"
#include "galleries/search/reg_timestamp.h"
#include "manager/download_manager_values.h"

using engine::CrawlOptionsC;
using engine::RegReadString;
using galleries::UserRootKeyC;

namespace manager {

namespace {

int32_t ClampToInt(int64_t value) {
    // Callers pass only positive values, so only the upper end is ever cut; 5000000000 becomes
    // 2147483647.
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

}  // namespace

int64_t ReadConnectionSetting(const char* name) {
    const std::string keyPath = GetDownloadManagerRegistryKey();
    if (keyPath.empty()) {
        return 0;
    }
    const UserRootKeyC root;
    const std::string text = RegReadString(root.Get(), keyPath, name);
    const char* start = text.c_str();
    // from_chars skips no whitespace, so leading blanks and tabs are passed over here.
    while (*start == ' ' || *start == '\t') {
        ++start;
    }
    int64_t value = 0;
    // from_chars accepts no leading '+', so "+5" reads as 0.
    auto [rest, error] = std::from_chars(start, text.c_str() + text.size(), value);
    // A digit run too long for 64 bits, such as twenty 9s, reads as INT64_MAX. The '-' test keeps
    // an overflowing negative number at 0, since its error falls through to the last line.
    if (error == std::errc::result_out_of_range && rest != start && *start != '-') {
        return INT64_MAX;
    }
    // Text after the digits is ignored: "15 KB" gives 15, while "0" and "-3" give 0.
    return error == std::errc() && value > 0 ? value : 0;
}

void ReadConnectionSettings(CrawlOptionsC* options) {
    // Without a product key the options keep what they had rather than taking the defaults.
    if (GetDownloadManagerRegistryKey().empty()) {
        return;
    }
    const int64_t buffer = ReadConnectionSetting("BufferSize");
    const int64_t total = ReadConnectionSetting("ConnectionsTotal");
    const int64_t perServer = ReadConnectionSetting("ConnectionsPerServer");
    const int64_t timeoutSeconds = ReadConnectionSetting("ReceiveTimeout");
    // A setting that reads 0 takes its default: BufferSize "0" gives 1000. A time-out of 5 seconds
    // becomes 5000 ms. A time-out of 3000000 seconds would be 3000000000 ms, which is capped at
    // 2147483647.
    options->bufferSize = buffer > 0 ? ClampToInt(buffer) : 1000;
    options->connectionsPerCrawl = total > 0 ? ClampToInt(total) : 8;
    options->connectionsPerServer = perServer > 0 ? ClampToInt(perServer) : 2;
    // Seconds become milliseconds without passing the 32-bit range.
    options->requestTimeoutMs =
        timeoutSeconds > 0 ? ClampToInt(std::min<int64_t>(timeoutSeconds, INT32_MAX) * 1000)
                           : 10000;
}

}  // namespace manager
