/*
 * Compares two option records by the fields that decide which files a crawl keeps, and classifies
 * one address by its type filters and then its pattern lists. The second check runs only when the
 * type is not refused.
 */
#include "engine/crawl/crawl_options.h"

#include "engine/util/file_extension.h"

namespace engine {

bool CrawlOptionsC::operator==(const CrawlOptionsC& other) const {
    return maxDepth == other.maxDepth && sameServerOnly == other.sameServerOnly &&
           minFileSize == other.minFileSize && maxFileSize == other.maxFileSize &&
           minPictureWidth == other.minPictureWidth && minPictureHeight == other.minPictureHeight &&
           enabledTypes == other.enabledTypes &&
           requiredPatterns.IsSameSet(other.requiredPatterns) &&
           ignoredPatterns.IsSameSet(other.ignoredPatterns) &&
           priorityPatterns.IsSameSet(other.priorityPatterns);
}

int32_t ClassifyUrl(const CrawlOptionsC& options, const std::string& address) {
    const char* ext = GetFileExtension(address.c_str());
    const bool enabled = options.enabledTypes.ContainsExtension(ext);
    // An extension listed as both enabled and disabled is not refused here and goes on to the
    // pattern checks.
    if (!enabled && options.disabledTypes.ContainsExtension(ext)) {
        return 2;
    }
    // Patterns come second, so a disabled type returns 2 even when a pattern would also refuse the
    // address.
    if (options.ignoredPatterns.MatchesAny(address, false) ||
        !options.requiredPatterns.MatchesAny(address, true)) {
        return 3;
    }
    // For an address that passes the patterns, an enabled extension gives 1 and an unlisted one
    // gives 0.
    return enabled ? 1 : 0;
}

}  // namespace engine
