// Writing libxml2 HTML trees back as HTML text.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace platform {

// A node as HTML text in UTF-8: a document with its doctype, an element with its tags and
// content, text escaped. Attribute values are written as they are held (escaped, never
// re-encoded as addresses); elements that hold no content have no end tag; the text of
// script and style elements is written as it is.
std::string SerializeHtmlNode(const xmlNode* node);
// The nodes below `parent` as HTML text, one after the other.
std::string SerializeHtmlChildren(const xmlNode* parent);

// The pieces of the above, appended to `out`. However deep the tree nests, none of them recurse.
void AppendHtmlNode(const xmlNode* node, std::string* out);
void AppendHtmlStartTag(const xmlNode* element, std::string* out);
// Nothing for an element that holds no content.
void AppendHtmlEndTag(const xmlNode* element, std::string* out);
// Text as it stands inside `parent` (null: an element that holds no raw text): escaped, or as it
// is inside script and style elements.
void AppendHtmlText(std::string_view text, const xmlNode* parent, std::string* out);

}  // namespace platform
