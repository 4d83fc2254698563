// The character set in which a page's bytes are read.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Names the character set for libxml2 to decode `bytes` with, as a browser decides it:
// a byte-order mark first; then a character set declared by a meta element within the first
// 1024 bytes (`<meta charset=...>` or the charset parameter of an http-equiv content type),
// when libxml2 can decode it and it is not UTF-8; the Latin-1 names and US-ASCII read as
// windows-1252, and the Shift_JIS names as windows-31j, as browsers read them. Without a usable
// declaration, and for a declared UTF-8 that the bytes do not keep to, the page is UTF-8 when its
// bytes are valid UTF-8 and windows-1252 otherwise.
std::string DecideHtmlCharset(std::string_view bytes);

}  // namespace platform
