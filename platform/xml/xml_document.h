// An XML document with the loading rules of the platform's XML service: never validated, and
// nothing outside the document is ever resolved (no DTD is loaded, no external entity is read,
// no entity is expanded, nothing is fetched from the network). Every load is complete when the
// call returns. XmlDocumentC is a handle: copies refer to the same document, a default-made
// handle is null and every operation on it fails softly. One thread uses a document at a time;
// different documents may be used on different threads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/xml_node.h"

namespace platform {

// Why the last load failed.
struct XmlParseErrorC {
    std::string reason;         // empty after a load that worked
    int line = 0;               // line of the error in the source, from 1; 0 when not known
    bool tooManyNodes = false;  // the source passed the document's node limit
};

class XmlDocumentC {
public:
    XmlDocumentC() = default;

    // A new empty document.
    static XmlDocumentC Create();

    explicit operator bool() const { return state_ != nullptr; }

    // Loads from a file path or an address (see ReadXmlLocation). The bytes are decoded by
    // their own declaration (UTF-8 when there is none); texts read back are UTF-8. On failure
    // the document is empty and GetParseError tells why. The selection namespaces stay.
    bool Load(const std::string& location) const;
    // Loads from a program text. The text is UTF-8 whatever its declaration names; the
    // declared encoding is kept for saving. Failure as for Load.
    bool LoadXml(const std::string& text) const;
    XmlParseErrorC GetParseError() const;
    // The most nodes (elements, attributes, texts, comments, instructions) that later loads
    // may make; 0, as a new document has, for no bound. A load that would pass it fails and its
    // parse error says so, for documents from outside whose size nobody checked.
    void SetNodeLimit(size_t maxNodes) const;

    // Binds prefixes for XPath: a list of declarations separated by white space, each
    // xmlns:prefix='name' or xmlns:prefix="name". A declaration of the default namespace
    // (xmlns='name') is accepted and binds nothing, as XPath 1.0 has no default namespace.
    // False, and the earlier bindings kept, when the text is malformed.
    bool SetSelectionNamespaces(const std::string& declarations) const;
    std::string GetSelectionNamespaces() const;

    // The document node, as context for XPath or as parent of the document element.
    XmlNodeC AsNode() const;
    XmlNodeC GetDocumentElement() const;
    // A detached new element. A name may carry a prefix; with a namespace name the element
    // declares that namespace (as its default when the name has no prefix).
    XmlNodeC CreateElement(const std::string& name, const std::string& namespaceUri = {}) const;
    XmlNodeC CreateTextNode(const std::string& text) const;

    XmlNodeC SelectSingleNode(const std::string& xpath) const;
    std::vector<XmlNodeC> SelectNodes(const std::string& xpath) const;

    // Writes the document as a file holds it: a declaration, then the document in the
    // declared encoding (UTF-8 when none is declared); characters that the encoding cannot
    // hold become decimal character references. False for an empty document or a failed write.
    bool Save(const std::string& path) const;
    // The same text as Save writes, decoded into a UTF-8 program text (the declaration still
    // names the declared encoding, and LoadXml reads it back unchanged); empty on failure.
    std::string GetXml() const;

private:
    friend class XmlNodeC;
    friend struct XmlDocumentAccessC;
    explicit XmlDocumentC(std::shared_ptr<XmlDocumentStateC> state);

    std::shared_ptr<XmlDocumentStateC> state_;
};

}  // namespace platform
