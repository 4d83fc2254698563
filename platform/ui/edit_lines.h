// The lines of a multi-line edit: hard breaks at "\r\n" (or "\n"), and soft breaks where a line
// does not fit the width, at the place the word-break procedure gives.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui/edit.h"
#include "platform/ui/font.h"

namespace platform {

// The word-break procedure an edit has without one of its own: words are separated by blanks;
// WB_LEFT of a blank is the position after it (a blank may stand past the line's end).
int32_t DefaultWordBreak(const char32_t* text, int32_t current, int32_t count, int32_t code);

// The position (in characters) of each line's first character; at least one line. `width` 0 or
// less: no soft breaks. Each line keeps at least one character, however narrow the width.
std::vector<uint32_t> WrapEditLines(std::string_view text, const LogFontC& font, int32_t width,
                                    EditWordBreakProc wordBreak);

}  // namespace platform
