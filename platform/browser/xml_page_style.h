// XML pages that name an XSL style sheet: the browser shows the transformation's result. An
// XML page from the web has bounds on its nodes and on what its transformation makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/xml/xml_document.h"

namespace platform {

// What an XML page from the web (http:, https:) may take: the nodes of its document and of its
// style sheet each, and what its transformation may make, hold and take. A few hundred thousand
// nodes take a hundred megabytes or so; the page holds its document, a copy for the
// transformation, the result and the HTML page made of it. The transformation's memory (its
// result, strings and node sets), time and steps are bounded as the page's script is: a style
// sheet can loop or build text without making nodes. A step is one instruction or one step of
// an XPath expression; a few hundred million take seconds.
struct XmlPageBoundsC {
    size_t maxDocumentNodes = 500000;
    size_t maxTransformNodes = 500000;
    size_t maxTransformBytes = size_t{64} << 20;
    uint32_t maxTransformMs = 5000;
    uint64_t maxTransformSteps = 500000000;
};

// Replaces the bounds of XML pages from the web, for the whole process. Thread-safe.
void SetXmlPageBounds(const XmlPageBoundsC& bounds);
// The bounds of the XML page at the address: those set for an address from the web, none (0)
// for the product's own pages and local files, such as the description files of galleries.
XmlPageBoundsC GetXmlPageBounds(const std::string& address);

// The page of an XML document whose first xml-stylesheet processing instruction (type
// "text/xsl" or "text/xml", or none) names a style sheet: the transformation's result, as
// HTML text in UTF-8. The href resolves against `address`; the sheet loads as any XML document
// does and transforms with the XML service's own security preferences (nothing read beyond
// the two documents, nothing written). A page from the web gets no local sheet
// (MayPageLoad); the page's bounds (GetXmlPageBounds) hold. False without such an instruction,
// or when the sheet cannot be loaded or applied; `stop` then says why in plain words when a
// bound stopped it, and is empty otherwise.
bool TransformXmlPage(const XmlDocumentC& document, const std::string& address, std::string* page,
                      std::string* stop);

}  // namespace platform
