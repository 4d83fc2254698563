/*
 * Splits the text into lines, measures each with TextWidth and the font's line height, and places
 * it in the rectangle. Only an opaque background leaves pixels, as a fill of each line's box in
 * the background colour. DT_CALCRECT stops after measuring and grows the rectangle to fit the
 * widest line.
 */
#include "platform/ui/text_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/text_metrics.h"

namespace platform {

namespace {

// Splits the shown text on newlines and drops one trailing carriage return per line, so "a\r\nb\n"
// gives "a", "b" and an empty last line; a trailing newline therefore adds a line of height. With
// DT_SINGLELINE the whole text stays one line, newlines included, and even an empty text gives one
// empty line.
std::vector<std::string> Lines(std::string_view text, uint32_t format) {
    const std::string shown =
        (format & DT_NOPREFIX) != 0 ? std::string(text) : StripKeyPrefixes(text);
    std::vector<std::string> lines;
    if ((format & DT_SINGLELINE) != 0) {
        lines.push_back(shown);
        return lines;
    }
    size_t start = 0;
    while (true) {
        const size_t end = shown.find('\n', start);
        std::string line = shown.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

}  // namespace

int32_t DrawText(DcHandle dc, std::string_view text, RectC* rect, uint32_t format) {
    LogFontC font;
    if (rect == nullptr || !GetFontInfo(GetCurrentFont(dc), &font)) {
        return 0;
    }
    const std::vector<std::string> lines = Lines(text, format);
    const int32_t lineHeight = MeasureFont(font).height;
    const int32_t height = lineHeight * static_cast<int32_t>(lines.size());
    if ((format & DT_CALCRECT) != 0) {
        int32_t width = 0;
        for (const std::string& line : lines) {
            width = std::max(width, TextWidth(font, line));
        }
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    int32_t top = rect->top;
    if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0) {
        top = rect->top + (rect->Height() - lineHeight) / 2;
    } else if ((format & DT_SINGLELINE) != 0 && (format & DT_BOTTOM) != 0) {
        top = rect->bottom - lineHeight;
    }
    // Transparent mode has nothing to fill, so the height is given without touching the context.
    if (GetBkMode(dc) != OPAQUE) {
        return height;
    }
    for (const std::string& line : lines) {
        const int32_t width = TextWidth(font, line);
        int32_t left = rect->left;
        if ((format & DT_CENTER) != 0) {
            left = rect->left + (rect->Width() - width) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            left = rect->right - width;
        }
        RectC box{left, top, left + width, top + lineHeight};
        // Unless DT_NOCLIP is given, the box is cut to the rectangle, so a centred line wider than
        // the rectangle fills only the rectangle's width.
        if ((format & DT_NOCLIP) == 0) {
            box = {std::max(box.left, rect->left), std::max(box.top, rect->top),
                   std::min(box.right, rect->right), std::min(box.bottom, rect->bottom)};
        }
        FillRect(dc, box, GetBkColor(dc));
        top += lineHeight;
    }
    return height;
}

}  // namespace platform
