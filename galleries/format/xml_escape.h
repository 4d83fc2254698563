// Escaping of text values for XML that is written by hand, and texts made fit for XML documents.
#pragma once

#include <string>
#include <string_view>

namespace galleries {

// Escapes a UTF-8 text value for an element text: "&", "<", ">", the double quote and the
// apostrophe become "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;", a carriage return becomes
// "&#13;" (a parser reads a bare one as a line feed), and the characters that XML 1.0 does not
// allow anywhere in a document are dropped: the control characters below U+0020 other than tab,
// line feed and carriage return, and U+FFFE and U+FFFF. Every other byte passes unchanged; the
// file writer turns the result into the file's bytes (platform::EncodeLatin1XmlText).
std::string XmlEscape(const std::string& text);

// The same for a quoted attribute value, where a parser reads a tab or a line feed as a blank:
// these become "&#9;" and "&#10;" as well.
std::string XmlEscapeAttribute(const std::string& text);

// A UTF-8 text made fit to stand as a text or an attribute value of an XML document: a byte
// that begins no well-formed UTF-8 sequence is taken as the ISO-8859-1 character of its value
// (as the file writer takes it), and the characters that XML 1.0 does not allow are dropped.
std::string MakeXmlCharacterData(std::string_view text);

}  // namespace galleries
