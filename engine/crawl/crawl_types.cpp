/*
 * Maps skip reasons to log texts and to test names, and MIME types to content classes, all through
 * fixed tables. The two reason tables are read by the reason's value and must follow the
 * enumeration's order. The MIME table is searched front to back by prefix.
 */
#include "engine/crawl/crawl_types.h"

#include <strings.h>

#include <cstring>
#include <ostream>

namespace engine {

namespace {

// Each slot sits at its reason's value; the last slot, kPictureTooSmall, is null, so
// GetSkipReasonText gives none for it.
constexpr const char* kSkipReasonTexts[kSkipReasonCount] = {
    "OK",
    "Unknown",
    "File type disabled",
    "File too small",
    "File too large",
    "Server disabled",
    "Download error",
    "Killed",
    "Buffer full",
    "Maximum depth exceeded",
    "Server ratio exceeded",
    "Already downloaded",
    "URL must contain not fulfilled",
    "URL contains illegal pattern",
    nullptr,
};

struct MimePrefixS {
    const char* prefix;
    ContentClass contentClass;
};

// Matched by prefix, so "text/html; charset=utf-8" is a page; the first entry that matches wins.
constexpr MimePrefixS kMimePrefixes[] = {
    {"text/html", ContentClass::kPage},  {"text/plain", ContentClass::kPage},
    {"image/jpeg", ContentClass::kJpeg}, {"image/pjpeg", ContentClass::kJpeg},
    {"image/gif", ContentClass::kGif},   {"image/png", ContentClass::kPng},
    {"image/x-png", ContentClass::kPng}, {"image/bmp", ContentClass::kBmp},
};

}  // namespace

const char* GetSkipReasonText(SkipReason reason) {
    const auto index = static_cast<int32_t>(reason);
    // Negative values and values of 15 or more get null, as kPictureTooSmall does.
    return index >= 0 && index < kSkipReasonCount ? kSkipReasonTexts[index] : nullptr;
}

void PrintTo(SkipReason reason, std::ostream* out) {
    // Every one of the 15 reasons has a name here, unlike the log texts.
    static constexpr const char* kNames[kSkipReasonCount] = {
        "kOk",
        "kUnknown",
        "kFileTypeDisabled",
        "kFileTooSmall",
        "kFileTooLarge",
        "kServerDisabled",
        "kDownloadError",
        "kKilled",
        "kBufferFull",
        "kMaxDepthExceeded",
        "kServerRatioExceeded",
        "kAlreadyDownloaded",
        "kRequiredPatternMissing",
        "kIllegalPattern",
        "kPictureTooSmall",
    };
    const auto index = static_cast<int32_t>(reason);
    // For example, a SkipReason cast from 20 prints "SkipReason(20)".
    if (index >= 0 && index < kSkipReasonCount) {
        *out << kNames[index];
    } else {
        *out << "SkipReason(" << index << ")";
    }
}

ContentClass ClassifyMimeType(const char* mimeType) {
    if (mimeType == nullptr) {
        return ContentClass::kOther;
    }
    for (const MimePrefixS& entry : kMimePrefixes) {
        // Only strlen(prefix) characters are compared; a shorter type such as "image" meets its
        // terminator first and does not match.
        if (::strncasecmp(mimeType, entry.prefix, std::strlen(entry.prefix)) == 0) {
            return entry.contentClass;
        }
    }
    return ContentClass::kOther;
}

}  // namespace engine
