// Bounds the attributes that libxml2's HTML parser reads on one start tag. The parser compares
// each attribute of a start tag with every earlier one of the same tag, so that its work on a
// tag grows with the square of the tag's attributes: one tag of a hundred thousand attributes
// takes minutes. Page text goes through BoundHtmlAttributes before the parser reads it, which
// keeps the parser's work linear in the page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The most attributes that one start tag of a page keeps; no page written for people comes
// near it.
inline constexpr size_t kMaxHtmlAttributes = 256;

// The text that the parser is to read in place of a page's text.
struct HtmlBoundTextC {
    // None when it is the page's text itself (the usual case).
    std::optional<std::string> text;
    // How many attributes (and stray words) of start tags were left out.
    size_t attributesLeftOut = 0;
};

// Reads `text` (UTF-8, or another character set that keeps ASCII bytes as they are) as
// libxml2's HTML parser reads it, once from start to end, and gives the text that the parser is
// to read instead:
// - a start tag keeps its first `maxAttributes` attributes (each name, name=value or stray word
//   between its name and its end counts one); the rest up to the tag's end is left out;
// - the few constructs that the parser may read differently from this scan, because how it reads
//   them depends on more than their text (an end tag of another element at the start of, or
//   inside, a script or style element; a processing instruction or a doctype whose name is not
//   plain ASCII or is a hundred characters long or more), lose their second character to a
//   space, which makes their "<" plain text; so the parser finds every start tag where the scan
//   finds it.
// Comments, script and style content, quoted values, end tags, processing instructions and
// doctypes are read as the parser reads them, so that nothing in them counts as a tag.
HtmlBoundTextC BoundHtmlAttributes(std::string_view text, size_t maxAttributes);

}  // namespace platform
