// Internal to the XML service: turning trees into text and bytes into program text.
#pragma once

#include <libxml/tree.h>

#include <string>

namespace platform {

// The bytes of the document as a file holds them, in the encoding it declares (UTF-8 when it
// declares none); characters the encoding cannot hold become decimal character references.
// Gives the encoding used.
bool SerializeXmlBytes(xmlDocPtr doc, std::string* bytes, std::string* encoding);

// Decodes bytes of the named encoding (empty: UTF-8) into UTF-8.
bool DecodeXmlBytes(const std::string& bytes, const std::string& encoding, std::string* text);

}  // namespace platform
