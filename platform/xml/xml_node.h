// A node of an XML document: a handle that keeps its document's tree alive, so that a node
// stays valid after it was removed from its parent, after its document was loaded again and
// after every other handle of the document went. Handles are cheap to copy; copies refer to the
// same node. A default-made handle is null; every operation on a null handle fails softly
// (false, empty text, null node). Like the document, a node is used by one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct _xmlNode;

namespace platform {

class XmlDocumentC;
class XmlTreeC;
struct XmlDocumentStateC;

// The kinds of node, numbered as the document object model numbers them.
enum class XmlNodeType {
    kOther = 0,
    kElement = 1,
    kAttribute = 2,
    kText = 3,
    kCDataSection = 4,
    kEntityReference = 5,
    kProcessingInstruction = 7,
    kComment = 8,
    kDocument = 9,
    kDocumentType = 10,
};

class XmlNodeC {
public:
    XmlNodeC() = default;

    explicit operator bool() const { return node_ != nullptr; }
    // True when both handles refer to the same node.
    bool operator==(const XmlNodeC& other) const { return node_ == other.node_; }

    XmlNodeType GetType() const;
    // The qualified name of an element, attribute or processing instruction; "#text",
    // "#cdata-section", "#comment" or "#document" for the others.
    std::string GetName() const;
    // The namespace name of an element or attribute; empty when it has none.
    std::string GetNamespaceUri() const;
    // The text of the node: for elements and documents all descendant text concatenated in
    // document order, for the other kinds their value. White space is kept as it stands.
    std::string GetText() const;
    // Sets the value of an attribute, text, comment or processing instruction, or replaces the
    // children of an element by one text node (the old children stay valid, detached).
    bool SetText(const std::string& text) const;

    // Attributes of an element, found by qualified name. A missing attribute reads as empty.
    std::string GetAttribute(const std::string& name) const;
    bool HasAttribute(const std::string& name) const;
    bool SetAttribute(const std::string& name, const std::string& value) const;
    // False when the node is no element or has no such attribute.
    bool RemoveAttribute(const std::string& name) const;

    XmlNodeC GetParent() const;
    // The child elements, in document order.
    std::vector<XmlNodeC> GetChildElements() const;
    XmlDocumentC GetOwnerDocument() const;

    // Child operations of elements and documents (a document holds at most one element).
    // A node of the same document is moved; a node of another document is copied deep, with
    // the namespace declarations it needs, and the source stays as it was. The result is the
    // node as it now stands under this parent, or null when the operation is not allowed
    // (a node into its own subtree, an attribute or document as a child, a second element
    // under a document).
    XmlNodeC AppendChild(const XmlNodeC& child) const;
    // Inserts before the reference child; a null reference appends.
    XmlNodeC InsertBefore(const XmlNodeC& child, const XmlNodeC& reference) const;
    // Gives the removed child, now detached but valid; null when it is not a child of this.
    XmlNodeC RemoveChild(const XmlNodeC& child) const;
    // Puts the new child in the place of the old one; gives the old child, now detached.
    XmlNodeC ReplaceChild(const XmlNodeC& newChild, const XmlNodeC& oldChild) const;
    // A detached copy in the same document: with all descendants (deep) or with only the
    // attributes of an element. Documents are not cloned (null).
    XmlNodeC Clone(bool deep) const;

    // XPath 1.0 with this node as context; prefixes are bound by the document's selection
    // namespaces. A malformed expression or an unbound prefix selects nothing. Namespace
    // nodes are never returned.
    XmlNodeC SelectSingleNode(const std::string& xpath) const;
    std::vector<XmlNodeC> SelectNodes(const std::string& xpath) const;

private:
    friend class XmlDocumentC;
    XmlNodeC(std::shared_ptr<XmlDocumentStateC> owner, std::shared_ptr<XmlTreeC> tree,
             _xmlNode* node);
    XmlNodeC MakeNode(_xmlNode* node) const;
    _xmlNode* AdoptChild(const XmlNodeC& child) const;
    XmlNodeC LinkChild(const XmlNodeC& child, _xmlNode* before) const;

    std::shared_ptr<XmlDocumentStateC> owner_;
    std::shared_ptr<XmlTreeC> tree_;
    _xmlNode* node_ = nullptr;
};

}  // namespace platform
