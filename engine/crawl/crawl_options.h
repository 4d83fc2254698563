// What one crawl follows and what it keeps. A plain value: copies are deep and independent.
#pragma once

#include <cstdint>
#include <string>

#include "engine/crawl/file_type_filter.h"
#include "engine/util/string_list.h"

namespace engine {

class CrawlOptionsC {
public:
    int32_t maxDepth = 1000;  // depth given to every start item
    bool sameServerOnly = false;
    int32_t requestTimeoutMs = 10000;
    int32_t bufferSize = 1000;  // queued items in the link buffer
    FileTypeFilterC enabledTypes;
    FileTypeFilterC disabledTypes;
    int32_t minFileSize = 0;       // bytes; 0 is no limit
    int32_t maxFileSize = 0;       // bytes; 0 is no limit
    int32_t minPictureWidth = 0;   // pixels; 0 is no limit
    int32_t minPictureHeight = 0;  // pixels; 0 is no limit
    StringListC requiredPatterns;  // an address must match one (all pass when empty)
    StringListC ignoredPatterns;   // an address that matches one is refused
    StringListC priorityPatterns;  // addresses that match one are raised in priority
    int32_t connectionsPerCrawl = 8;
    int32_t connectionsPerServer = 2;

    // Compares what decides which files a crawl keeps: depth, server rule, size and picture
    // limits, enabled types and the pattern lists (by IsSameSet). Time-out, buffer size, disabled
    // types and connection limits are not compared.
    bool operator==(const CrawlOptionsC& other) const;
};

// How the options treat one address, as the Links dialog shows it: 2 when its type is disabled
// (and not enabled), 3 when a pattern refuses it, else 1 when its type is enabled and 0 when
// not. The type is the text after the last "." of the whole address.
int32_t ClassifyUrl(const CrawlOptionsC& options, const std::string& address);

}  // namespace engine
