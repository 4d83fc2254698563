// The byte form of the system's XML files. Texts are UTF-8 inside the program; the XML files
// that the system writes by hand declare the encoding "ISO-8859-1". These two functions are the
// only place where a text crosses between the two forms outside the XML library.
#pragma once

#include <string>

namespace platform {

// The declaration that opens each XML file the system writes by hand.
inline constexpr char kLatin1XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// Turns a UTF-8 text into the bytes of an ISO-8859-1 XML file: every character up to U+00FF
// becomes its single byte, every character from U+0100 on becomes the decimal character
// reference "&#N;". The text must already be escaped for XML where it holds values; markup
// passes through unchanged. A byte that does not begin a well-formed UTF-8 sequence (a stray
// continuation byte, a truncated or overlong sequence, an encoded surrogate or a value above
// U+10FFFF) is taken as the ISO-8859-1 character of that byte and written unchanged, so that
// legacy single-byte text survives as the characters it names and the file stays readable.
std::string EncodeLatin1XmlText(const std::string& utf8);

// Turns ISO-8859-1 bytes into UTF-8: every byte is the character of the same value.
std::string DecodeLatin1Text(const std::string& latin1);

}  // namespace platform
