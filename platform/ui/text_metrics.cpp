/*
 * Turns a font description into pixel sizes from one advance table. EmPixelsOf derives the em from
 * the font's height, Scale rounds table units at that em to whole pixels, and CharAdvance,
 * TextWidth and MeasureFont are built on these two.
 */
#include "platform/ui/text_metrics.h"

#include <algorithm>

#include "platform/base/utf8.h"

namespace platform {

namespace {

constexpr int32_t kUnitsPerEm = 20;
constexpr int32_t kDefaultEm = 11;
// A line is 1.2 em high: 0.95 em above the base line and 0.25 em below it.
constexpr int32_t kAscentPer100 = 95;
constexpr int32_t kDescentPer100 = 25;
constexpr int32_t kOtherCharUnits = 11;

// Advances of the characters 0x20 to 0x7E, in twentieths of an em.
constexpr uint8_t kAdvances[95] = {
    5,  5,  7,  11, 11, 17, 13, 4,  6,  6,  8,  11, 5,  6, 5, 5,  // space to /
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11,                       // 0 to 9
    5,  5,  11, 11, 11, 11, 20,                                   // : to @
    13, 13, 14, 14, 13, 12, 15, 14, 5,  10, 13, 11, 16,           // A to M
    14, 15, 13, 15, 14, 13, 12, 14, 13, 18, 13, 13, 12,           // N to Z
    5,  5,  5,  9,  11, 6,                                        // [ to `
    11, 11, 10, 11, 11, 6,  11, 11, 4,  4,  10, 4,  16,           // a to m
    11, 11, 11, 11, 7,  10, 6,  11, 10, 14, 10, 10, 10,           // n to z
    7,  5,  7,  11,                                               // { to ~
};

int32_t UnitsOf(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) {
        return kAdvances[c - 0x20];
    }
    if (c == '\t') {
        return kAdvances[0];
    }
    // A tab counts as a space, other control characters have no width, and every character past
    // the table takes kOtherCharUnits.
    return c < 0x20 ? 0 : kOtherCharUnits;
}

int32_t Scale(int32_t units, int32_t em) {
    // Rounds to the nearest pixel: 11 units at a 12-pixel em give (132 + 10) / 20 = 7.
    return (units * em + kUnitsPerEm / 2) / kUnitsPerEm;
}

bool IsBold(const LogFontC& font) {
    return font.weight >= 600;
}

}  // namespace

char32_t DecodeNextChar(std::string_view text, size_t* at) {
    char32_t c = 0xFFFD;
    const size_t length = GetUtf8SequenceLength(text, *at, &c);
    *at += length == 0 ? 1 : length;
    return c;
}

int32_t EmPixelsOf(const LogFontC& font) {
    // A negative height is the em itself. A positive one is a whole line of 1.2 em and is divided
    // back with rounding, so a height of 24 gives (2400 + 60) / 120 = 20.
    if (font.height < 0) {
        return -font.height;
    }
    if (font.height > 0) {
        return std::max(1, (font.height * 100 + 60) / (kAscentPer100 + kDescentPer100));
    }
    return kDefaultEm;
}

TextMetricC MeasureFont(const LogFontC& font) {
    const int32_t em = EmPixelsOf(font);
    TextMetricC metrics;
    // With a 20-pixel em the ascent is 19 and the descent 5, which gives back a line height of 24.
    metrics.ascent = (em * kAscentPer100 + 50) / 100;
    metrics.descent = (em * kDescentPer100 + 50) / 100;
    metrics.height = metrics.ascent + metrics.descent;
    metrics.averageCharWidth = CharAdvance(font, 'x');
    metrics.maxCharWidth =
        Scale(*std::max_element(std::begin(kAdvances), std::end(kAdvances)), em) +
        (IsBold(font) ? 1 : 0);
    metrics.weight = font.weight;
    return metrics;
}

int32_t CharAdvance(const LogFontC& font, char32_t c) {
    const int32_t units = UnitsOf(c);
    // Zero-width characters get no bold pixel either.
    if (units == 0) {
        return 0;
    }
    return Scale(units, EmPixelsOf(font)) + (IsBold(font) ? 1 : 0);
}

int32_t TextWidth(const LogFontC& font, std::string_view text) {
    int32_t width = 0;
    size_t at = 0;
    while (at < text.size()) {
        width += CharAdvance(font, DecodeNextChar(text, &at));
    }
    return width;
}

std::string StripKeyPrefixes(std::string_view text) {
    std::string drawn;
    for (size_t i = 0; i < text.size(); ++i) {
        // An ampersand is skipped and the character after it kept, so "&File" gives "File" and
        // "A&&B" gives "A&B"; a lone ampersand at the end is kept.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        drawn += text[i];
    }
    return drawn;
}

}  // namespace platform
