// Escaping of text values for XML that is written by hand.
#pragma once

#include <string>

// Escapes a UTF-8 text value for an element text or a quoted attribute value: "&", "<", ">",
// the double quote and the apostrophe become "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;",
// and the characters that XML 1.0 does not allow anywhere in a document are dropped: the
// control characters below U+0020 other than tab, line feed and carriage return, and U+FFFE
// and U+FFFF. Every other byte passes unchanged; the file writer turns the result into the
// file's bytes (platform::EncodeLatin1XmlText).
std::string XmlEscape(const std::string& text);
