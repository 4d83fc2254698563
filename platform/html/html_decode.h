// Reading a page's bytes into the UTF-8 text that the HTML parser is given.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Decodes `bytes` of the character set that DecideHtmlCharset named into UTF-8, as a browser
// reads them: a leading byte-order mark is dropped; windows-1252 maps the five bytes it leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the control characters of the same value; every
// byte that does not decode becomes U+FFFD and the decoding goes on after it, so that no
// undecodable byte ends the page; U+0000 becomes U+FFFD as well, so that the page goes on after
// it. A character set that the system cannot decode is read as
// windows-1252.
std::string DecodeHtmlBytes(std::string_view bytes, const std::string& charset);

}  // namespace platform
