// Fonts: a face, a height and a weight. Nothing is rendered; text is measured from one fixed
// table of character advances (text_metrics.h), so that every layout can be computed exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/geometry.h"

namespace platform {

struct FontTag;
using FontHandle = FontTag*;

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

struct LogFontC {
    // As the original: below 0, the character height in pixels (the em); above 0, the cell
    // height (the character height and the internal leading); 0, the default size.
    int32_t height = 0;
    int32_t weight = FW_NORMAL;
    bool italic = false;
    std::string face;
};

struct TextMetricC {
    int32_t height = 0;  // ascent + descent: the height of a line
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t averageCharWidth = 0;  // the advance of "x"
    int32_t maxCharWidth = 0;
    int32_t weight = FW_NORMAL;
};

// None when the weight lies outside 0..1000.
FontHandle CreateFontIndirect(const LogFontC& font);
// False for no font and for the default GUI font, which is never deleted.
bool DeleteFont(FontHandle font);
// The font's description (GetObject); false when it is no font.
bool GetFontInfo(FontHandle font, LogFontC* out);

// The font the controls start with: "MS Shell Dlg", 8 points at 96 DPI (an em of 11 pixels).
FontHandle GetDefaultGuiFont();

bool GetFontTextMetrics(FontHandle font, TextMetricC* out);
// The size of one line of UTF-8 text in the font: the sum of the advances, the line's height.
bool GetTextExtent(FontHandle font, std::string_view text, SizeC* out);

}  // namespace platform
