// The toolbar's layout documents: the shipped layout loaded from its address, the user's
// stored copy kept as bytes in a registry value, and the comparison that tells whether the
// stored copy still belongs to the shipped layout.
#pragma once

#include <string>

#include "platform/registry/registry.h"
#include "platform/xml/xml_document.h"

namespace host {

// The namespace of the layout documents, and their root as selected.
inline constexpr char kLayoutNamespace[] = "urn:tervik:toolband";
inline constexpr char kLayoutRootPath[] = "/toolband:toolband";

enum class LayoutLoadFailure { kNone, kNoDocument, kNotParsed };

// A new document ready for layouts: the prefixes "toolband" and "ms" bound for selection.
platform::XmlDocumentC CreateLayoutDocument();
// The document at `address`; empty, with the reason in `failure`, when it cannot be had.
platform::XmlDocumentC LoadLayoutDocument(const std::string& address, LayoutLoadFailure* failure);

// Whether two layouts agree in everything but the user's choices. A document without the
// namespaced root never matches one that has it.
bool IsSameLayout(const platform::XmlDocumentC& shipped, const platform::XmlDocumentC& stored);

// The stored copy, parsed in memory; empty when it is missing or unreadable.
platform::XmlDocumentC ReadStoredLayout(platform::HKEY root, const std::string& subkey,
                                        const std::string& valueName);
// Writes the document as the stored copy; false when it could not be written.
bool SaveStoredLayout(const platform::XmlDocumentC& document, platform::HKEY root,
                      const std::string& subkey, const std::string& valueName);

}  // namespace host
