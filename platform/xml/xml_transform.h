// XSL transformation of a document with a style-sheet document (XSLT 1.0).
#pragma once

#include <string>

#include "platform/xml/xml_document.h"

namespace platform {

// What a style sheet may reach outside the two documents. Writing files, creating folders
// and writing to the network are never allowed.
struct XslPolicyC {
    // Whether xsl:import, xsl:include and document() may read files and addresses. Documents
    // read this way are parsed as safely as any other (no DTD, no entity expansion).
    bool allowExternalReads = false;
};

// Transforms the data document with the style sheet and gives the result as the style sheet's
// output method writes it (an HTML page for method "html"), as a UTF-8 program text. Neither
// document is changed; both are complete, as every load finishes before it returns. False
// when either document is empty, the style sheet does not compile or the transform fails.
bool TransformXml(const XmlDocumentC& data, const XmlDocumentC& styleSheet,
                  const XslPolicyC& policy, std::string* result);

}  // namespace platform
