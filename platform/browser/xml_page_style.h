// XML pages that name an XSL style sheet: the browser shows the transformation's result.
#pragma once

#include <string>

#include "platform/xml/xml_document.h"

namespace platform {

// The page of an XML document whose first xml-stylesheet processing instruction (type
// "text/xsl" or "text/xml", or none) names a style sheet: the transformation's result, as
// HTML text in UTF-8. The href resolves against `address`; the sheet loads as any XML document
// does and transforms with the XML service's own security preferences (nothing read beyond
// the two documents, nothing written). A page from the web gets no local sheet
// (MayPageLoad). False without such an instruction, or when the sheet cannot be loaded or
// applied.
bool TransformXmlPage(const XmlDocumentC& document, const std::string& address, std::string* page);

}  // namespace platform
