/*
 * Splits an edit's text into lines. DefaultWordBreak treats only space and tab as blanks.
 * WrapEditLines measures each UTF-8 character's advance in the font and returns the character
 * position where each line begins. A new line starts after each LF and, when the width is
 * positive, where the next character would overflow it, at the place the word-break procedure
 * picks.
 */
#include "platform/ui/edit_lines.h"

#include <string>

#include "platform/base/utf8.h"
#include "platform/ui/text_metrics.h"

namespace platform {

int32_t DefaultWordBreak(const char32_t* text, int32_t current, int32_t count, int32_t code) {
    // A position out of range gives 0 for every code.
    if (current < 0 || current > count) {
        return 0;
    }
    const auto isBlank = [text](int32_t at) { return text[at] == U' ' || text[at] == U'\t'; };
    switch (code) {
        case WB_LEFT: {
            // WB_LEFT at a blank answers the position just after it, so a wrap at a blank keeps
            // the blank on the earlier line. Otherwise it walks back to the first character of the
            // word.
            if (current < count && isBlank(current)) {
                return current + 1;
            }
            int32_t at = current;
            while (at > 0 && !isBlank(at - 1)) {
                --at;
            }
            return at;
        }
        case WB_RIGHT: {
            int32_t at = current;
            while (at < count && !isBlank(at)) {
                ++at;
            }
            while (at < count && isBlank(at)) {
                ++at;
            }
            return at;
        }
        case WB_ISDELIMITER:
            return current < count && isBlank(current) ? 1 : 0;
        default:
            return 0;
    }
}

std::vector<uint32_t> WrapEditLines(std::string_view text, const LogFontC& font, int32_t width,
                                    EditWordBreakProc wordBreak) {
    // The characters as the edit counts them (a lead byte with its continuation bytes).
    std::u32string chars;
    // chars and advances line up index for index, one entry per character as the edit counts
    // positions.
    std::vector<int32_t> advances;
    for (size_t at = 0; at < text.size();) {
        size_t end = at + 1;
        while (end < text.size() && IsUtf8TrailByte(text[end])) {
            ++end;
        }
        size_t decoded = 0;
        const std::string_view slice = text.substr(at, end - at);
        chars += DecodeNextChar(slice, &decoded);
        advances.push_back(TextWidth(font, slice));
        at = end;
    }
    if (wordBreak == nullptr) {
        wordBreak = &DefaultWordBreak;
    }
    const auto count = static_cast<int32_t>(chars.size());
    std::vector<uint32_t> starts = {0};
    int32_t lineWidth = 0;
    for (int32_t at = 0; at < count; ++at) {
        if (chars[at] == U'\n') {
            starts.push_back(static_cast<uint32_t>(at + 1));
            lineWidth = 0;
            continue;
        }
        // CR takes no width, so a CR LF pair breaks only at the LF.
        if (chars[at] == U'\r') {
            continue;
        }
        const auto lineStart = static_cast<int32_t>(starts.back());
        // Only a character after the line's first can trigger a break, so a single character wider
        // than the line still gets a line to itself.
        if (width > 0 && at > lineStart && lineWidth + advances[at] > width) {
            int32_t breakAt = wordBreak(chars.data(), at, count, WB_LEFT);
            // Example with 6-pixel characters and width 24: "ab cd" overflows at d (4). WB_LEFT(4)
            // walks back to 3, so the second line starts at c, and c's 6 pixels are carried into
            // its width.
            if (breakAt <= lineStart || breakAt > at + 1) {
                breakAt = at;  // one word longer than the line
            }
            // A break at the very end of the text adds no empty line.
            if (breakAt < count) {
                starts.push_back(static_cast<uint32_t>(breakAt));
            }
            lineWidth = 0;
            for (int32_t i = breakAt; i < at; ++i) {
                lineWidth += advances[i];
            }
            if (breakAt == at + 1) {
                continue;  // the blank stays at the end of the line before
            }
        }
        lineWidth += advances[at];
    }
    return starts;
}

}  // namespace platform
