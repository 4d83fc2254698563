// The one table of character advances behind every text measurement. It is a table of our own
// for a proportional sans-serif design, in twentieths of an em; every face measures with it. A
// bold font adds one pixel to every character, as an emboldened face does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/font.h"

namespace platform {

// The character of UTF-8 text at *at, moving *at past it; a malformed byte is taken as one
// character of its own (U+FFFD).
char32_t DecodeNextChar(std::string_view text, size_t* at);

// The character height in pixels (the em) of a font description.
int32_t EmPixelsOf(const LogFontC& font);

TextMetricC MeasureFont(const LogFontC& font);

// The advance of one character in whole pixels.
int32_t CharAdvance(const LogFontC& font, char32_t c);

// The advances of a line of UTF-8 text summed; malformed bytes count as one character each.
int32_t TextWidth(const LogFontC& font, std::string_view text);

// The text as drawn with key prefixes: an ampersand marks the next character as a key and is
// not drawn; two stand for one.
std::string StripKeyPrefixes(std::string_view text);

}  // namespace platform
