// Writing libxml2 HTML trees back as HTML text.
#pragma once

#include <libxml/tree.h>

#include <string>

namespace platform {

// A node as HTML text in UTF-8: a document with its doctype, an element with its tags and
// content, text escaped. Attribute values are written as they are held (escaped, never
// re-encoded as addresses); elements that hold no content have no end tag; the text of
// script and style elements is written as it is.
std::string SerializeHtmlNode(const xmlNode* node);
// The nodes below `parent` as HTML text, one after the other.
std::string SerializeHtmlChildren(const xmlNode* parent);

}  // namespace platform
