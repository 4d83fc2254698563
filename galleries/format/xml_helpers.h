// The functions through which the plug-in's XML readers and writers use XML
// documents: creating a document with the settings they all need, loading, reading and
// writing attributes and texts, elements of the gallery description namespace, XPath
// selection, serialising, and transforming a text with a style sheet.
//
// Documents and nodes are handles (platform::XmlDocumentC, platform::XmlNodeC) that keep
// what they refer to alive; a null handle stands for "none". Functions that fail give a null
// handle, false, an empty list or an empty text and say no more; none throws.
#pragma once

#include <string>
#include <vector>

#include "platform/xml/xml_document.h"

namespace galleries {

using XmlNodeListC = std::vector<platform::XmlNodeC>;

// A new empty document that is never validated and resolves nothing outside itself, with the
// given selection namespaces (kGallerySelectionNamespaces or kOptionsSelectionNamespaces).
// Every load finishes before it returns: the async flag starts no background load and is kept
// for the callers that ask for one. Null when no document can be made.
platform::XmlDocumentC CreateXmlDocument(bool async, const std::string& namespaces);

// Loads a file path or address into the document; true when it loaded. After a failure the
// document is empty and still usable.
bool LoadXmlDocument(const platform::XmlDocumentC& document, const std::string& location);

// Binds the prefixes of a selection-namespaces text for XPath; a malformed text is ignored.
void SetSelectionNamespaces(const platform::XmlDocumentC& document, const std::string& namespaces);

// Transforms an XML text with the style sheet at an address into the HTML text of a page:
// the XML text is parsed with the gallery selection namespaces, the style sheet is loaded in
// full before the transform starts, and it may not load anything further. False, with the
// html text empty, when either does not load or the transform fails.
bool TransformXmlText(const std::string& xmlText, const std::string& styleSheetAddress,
                      std::string* html);

// The value of an element's attribute; empty when it is missing (or empty).
std::string GetXmlAttribute(const platform::XmlNodeC& node, const std::string& name);
// Sets the value made fit for the document (MakeXmlCharacterData): a name or path that is no
// UTF-8, or that holds a control character, never keeps the document from being saved.
bool SetXmlAttribute(const platform::XmlNodeC& node, const std::string& name,
                     const std::string& value);

// The node's text: all descendant text of an element; empty on failure.
std::string GetXmlText(const platform::XmlNodeC& node);
// Sets the text made fit for the document, as SetXmlAttribute.
bool SetXmlText(const platform::XmlNodeC& node, const std::string& text);

// A new detached element of the gallery description namespace; null on failure.
platform::XmlNodeC CreateGdfElement(const platform::XmlDocumentC& document,
                                    const std::string& name);

// Appends a gallery description element with the text to the parent; true when appended.
bool AppendTextElement(const platform::XmlDocumentC& document, const platform::XmlNodeC& parent,
                       const std::string& name, const std::string& text);

// Appends the child, or a deep copy of it, to the parent. A child of another document is
// always copied in, with the namespace declarations it needs.
bool AppendXmlChild(const platform::XmlNodeC& parent, const platform::XmlNodeC& child,
                    bool deepCopy);

// The first node that the XPath selects from the node (or document); null when none.
platform::XmlNodeC SelectSingleNode(const platform::XmlNodeC& node, const std::string& xpath);
platform::XmlNodeC SelectSingleNode(const platform::XmlDocumentC& document,
                                    const std::string& xpath);
// The same, only from an element (null for other nodes).
platform::XmlNodeC SelectSingleNodeOfElement(const platform::XmlNodeC& node,
                                             const std::string& xpath);

// The nodes that the XPath selects from the node, in document order; an empty list when it
// selects nothing. The count, when given, is set to the number found and left as it was when
// nothing is found.
XmlNodeListC SelectNodes(const platform::XmlNodeC& node, const std::string& xpath, int* count);
// From the document element; the count, when given, is 0 when nothing is found.
XmlNodeListC SelectNodesFromRoot(const platform::XmlDocumentC& document, const std::string& xpath,
                                 int* count);
// From an element only; the count, when given, is 0 when nothing is found.
XmlNodeListC SelectNodesOfElement(const platform::XmlNodeC& node, const std::string& xpath,
                                  int* count);

// The document as a UTF-8 text made in memory, declaration included; the declaration names
// the encoding "UTF-8" whatever the document declared, so that the text may be written out as
// it is or loaded again. Empty on failure.
std::string SaveXmlToString(const platform::XmlDocumentC& document);

}  // namespace galleries
