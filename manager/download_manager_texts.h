// The texts that the Download Manager window shows: the statistics sentences and the cells of
// the Files grid.
#pragma once

#include <cstdint>
#include <string>

#include "manager/download_model.h"
#include "platform/ui/color.h"

namespace manager {

// One statistics counter: its bit in the model, the static that shows it, and its sentence.
struct StatisticTextC {
    uint32_t bit;
    uint32_t controlId;
    const char* plural;    // follows the number
    const char* singular;  // the whole sentence for exactly 1
};

// The thirteen counters in the order of the model's bits.
const StatisticTextC* GetStatisticTexts();

// "%d" of the value followed by the plural text; the singular text alone for exactly 1.
std::string FormatStatistic(const StatisticTextC& text, int32_t value);

// "%.1f MB" from 1000 KB up, "%.1f KB" below.
std::string FormatFileSize(float sizeKb);
// "%d %%".
std::string FormatProgress(int32_t percent);
// "%.1f Kb/s".
std::string FormatSpeed(float speed);
// Hours, minutes and seconds: "%01d:%02d:%02d".
std::string FormatRemaining(int32_t seconds);
// The Status cell's background: green for added, red for failed and stopped, orange for the
// size skips, white otherwise.
platform::ColorRef GetFileStateColour(FileRecordState state);

}  // namespace manager
