// The small value types of a crawl: what a response holds, where an item is in its life, and
// why an item is not wanted. How a link was found is the link node's (engine/pages/link_node.h).
#pragma once

#include <cstdint>
#include <iosfwd>

namespace engine {

// The class of a received body. 2 to 5 are the picture kinds of FileTypeFilterC.
enum class ContentClass : int32_t {
    kOther = 0,
    kPage = 1,
    kJpeg = 2,
    kGif = 3,
    kPng = 4,
    kBmp = 5,
};

enum class ItemState : int32_t {
    kNew = 0,
    kWaitingForRobots = 1,
    kDownloading = 2,
    kDone = 3,
    kFailed = 4,
};

// The result code of a download item: 0 when it is wanted, else why not.
enum class SkipReason : int32_t {
    kOk = 0,
    kUnknown = 1,
    kFileTypeDisabled = 2,
    kFileTooSmall = 3,
    kFileTooLarge = 4,
    kServerDisabled = 5,
    kDownloadError = 6,
    kKilled = 7,
    kBufferFull = 8,
    kMaxDepthExceeded = 9,
    kServerRatioExceeded = 10,
    kAlreadyDownloaded = 11,
    kRequiredPatternMissing = 12,
    kIllegalPattern = 13,
    kPictureTooSmall = 14,
};
inline constexpr int32_t kSkipReasonCount = 15;

// The text that the crawl log shows for a reason; none for kPictureTooSmall and for values
// outside the enumeration.
const char* GetSkipReasonText(SkipReason reason);

// The reason's name ("kFileTooSmall"), as tests print it; "SkipReason(n)" outside the enumeration.
void PrintTo(SkipReason reason, std::ostream* out);

// The class of a MIME type by its start, without regard to case: "text/html" and "text/plain"
// are pages, "image/jpeg" and "image/pjpeg" JPEG, "image/gif" GIF, "image/png" and
// "image/x-png" PNG, "image/bmp" BMP; anything else, and none, is kOther.
ContentClass ClassifyMimeType(const char* mimeType);

}  // namespace engine
