// Internal to the XML service: parsing with the service's safe options.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <string>

#include "platform/xml/xml_document.h"

namespace platform {

enum class XmlSourceForm {
    kFileBytes,    // decoded by the declaration or byte-order mark
    kProgramText,  // UTF-8 whatever the declaration says; the declared encoding is kept
};

// Parses without validation, DTD loading, entity expansion or network access. The document
// takes its names from the dictionary when one is given (libxslt wants its own). Gives null
// and fills the error when the source is not well-formed, or when it has more than `maxNodes`
// nodes (as xml_node_count.h counts them; 0: no bound).
xmlDocPtr ParseXml(const std::string& source, const std::string& url, XmlSourceForm form,
                   xmlDictPtr dict, size_t maxNodes, XmlParseErrorC* error);

}  // namespace platform
