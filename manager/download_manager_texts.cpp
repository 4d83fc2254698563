/*
 * Turns Download Manager counters and file records into display text and colours. Each statistic
 * comes from a fixed table of counter bit, control id and a singular and plural sentence. Sizes,
 * progress, speed and remaining time are formatted through one snprintf helper with a 64-byte
 * buffer. Each file state maps to a Status cell colour.
 */
#include "manager/download_manager_texts.h"

#include <cstdio>

namespace manager {

namespace {

// GetStatisticTexts hands out this array, so callers find a counter by its position. The control
// ids are not ascending (5140, 5142, 5144, 5147, …), so a row's id cannot be worked out from its
// index.
const StatisticTextC kStatistics[kStatCount] = {
    {kStatLinksChecked, 5140, " links checked.", "1 link checked."},
    {kStatOtherServers, 5142, " links to other servers skipped.",
     "1 link to another server skipped."},
    {kStatTooSmall, 5144, " files smaller than minimum file size skipped.",
     "1 file smaller than minimum file size skipped."},
    {kStatTooLarge, 5147, " files larger than maximum file size skipped.",
     "1 file larger than maximum file size skipped."},
    {kStatDownloaded, 5143, " files downloaded successfully.", "1 file downloaded successfully."},
    {kStatInBuffer, 5141, " links in buffer.", "1 link in buffer."},
    {kStatFailed, 5146, " files failed.", "1 file failed."},
    {kStatPictureTooSmall, 5148, " pictures smaller than requested size skipped.",
     "1 picture smaller than requested size skipped."},
    {kStatRequiredMissing, 5149, " URLs didn't contain required patterns.",
     "1 URL didn't contain required patterns.."},
    {kStatIllegalPattern, 5150, " URLs contained illegal patterns.",
     "1 URL contained illegal patterns."},
    {kStatWrongType, 5145, " files with wrong file type skipped.",
     "1 file with wrong file type skipped."},
    {kStatBufferFull, 5151, " links skipped because buffer was full.",
     "1 link skipped because buffer was full."},
    {kStatAlreadyDownloaded, 5152, " previously downloaded files skipped.",
     "1 previously downloaded file skipped."},
};

template <typename... Args>
std::string Format(const char* format, Args... args) {
    // snprintf cuts longer output to 63 characters and always ends it with a terminator, so the
    // returned string never runs past the buffer.
    char text[64];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

}  // namespace

const StatisticTextC* GetStatisticTexts() {
    return kStatistics;
}

std::string FormatStatistic(const StatisticTextC& text, int32_t value) {
    if (value == 1) {
        return text.singular;
    }
    // Every value other than 1 takes the plural, including 0 and negatives: 5 gives "5 links
    // checked." and 0 gives "0 files failed.".
    return Format("%d", value) + text.plural;
}

std::string FormatFileSize(float sizeKb) {
    // The switch to MB is at 1000 KB, not 1024, and divides by 1000: 1500 KB gives "1.5 MB", while
    // 999 KB stays "999.0 KB".
    if (sizeKb >= 1000.0f) {
        return Format("%.1f MB", static_cast<double>(sizeKb) * 0.001);
    }
    return Format("%.1f KB", static_cast<double>(sizeKb));
}

std::string FormatProgress(int32_t percent) {
    return Format("%d %%", percent);
}

std::string FormatSpeed(float speed) {
    return Format("%.1f Kb/s", static_cast<double>(speed));
}

std::string FormatRemaining(int32_t seconds) {
    // For 3725 seconds: 3725/3600 = 1, 3725/60 = 62, and 62 % 60 = 2, with 3725 % 60 = 5, giving
    // "1:02:05". Hours are not wrapped, so 90000 seconds gives "25:00:00".
    return Format("%01d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

platform::ColorRef GetFileStateColour(FileRecordState state) {
    switch (state) {
        case FileRecordState::kAdded:
            return platform::MakeRgb(0, 255, 0);
        case FileRecordState::kFailed:
        case FileRecordState::kStopped:
            return platform::MakeRgb(255, 0, 0);
        case FileRecordState::kTooSmall:
        case FileRecordState::kTooLarge:
        case FileRecordState::kPictureTooSmall:
            return platform::MakeRgb(255, 119, 0);
        // Running, pausing, paused, stopping, no-file and HTML records all fall here.
        default:
            return platform::MakeRgb(255, 255, 255);
    }
}

}  // namespace manager
