/*
 * Wraps libxml2 nodes in XmlNodeC handles that share the document state (`owner_`) and the tree
 * (`tree_`), so every handle made from one node carries both along through MakeNode. Reads go
 * straight to the libxml2 node. Structural changes go through AdoptChild, which decides whether a
 * child is moved or copied into this tree, and then through the tree's Link and Detach. XPath
 * builds a fresh libxml2 context on each call, bound with the prefixes held in the document state.
 * A null handle is turned away at the start of each public method.
 */
#include "platform/xml/xml_node.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_library.h"
#include "platform/xml/xml_tree.h"

namespace platform {

namespace {

// A null libxml2 string reads as empty.
std::string ToString(const xmlChar* text) {
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

// Takes a string that libxml2 allocated.
std::string TakeString(xmlChar* text) {
    std::string result = ToString(text);
    xmlFree(text);
    return result;
}

// Gives "prefix:name" only when the namespace has a prefix; an element in a default namespace
// gives the bare local name.
std::string QualifiedName(const xmlChar* name, const xmlNs* ns) {
    if (ns != nullptr && ns->prefix != nullptr) {
        return ToString(ns->prefix) + ":" + ToString(name);
    }
    return ToString(name);
}

// Matches by the literal qualified name, not by namespace name: an attribute with prefix "x" and
// name "a" is found only as "x:a". The first match in attribute order wins.
xmlAttrPtr FindAttribute(xmlNodePtr element, const std::string& name) {
    for (xmlAttrPtr attr = element->properties; attr != nullptr; attr = attr->next) {
        if (QualifiedName(attr->name, attr->ns) == name) {
            return attr;
        }
    }
    return nullptr;
}

// Walks up from `node` through its parents, so a node moved under itself or under one of its
// descendants is caught.
bool IsAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node) {
    for (xmlNodePtr n = node; n != nullptr; n = n->parent) {
        if (n == candidate) {
            return true;
        }
    }
    return false;
}

// Only elements and the document node take children here.
bool CanHoldChildren(xmlNodePtr node) {
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE;
}

// Attributes, documents, document types and namespace declarations are never accepted as children.
bool CanBeChild(xmlNodePtr node) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_ENTITY_REF_NODE:
        case XML_PI_NODE:
        case XML_COMMENT_NODE:
            return true;
        default:
            return false;
    }
}

// Swallows XPath errors so that a malformed expression only selects nothing.
void DiscardXPathError(void*, xmlErrorPtr) {}

}  // namespace

XmlNodeC::XmlNodeC(std::shared_ptr<XmlDocumentStateC> owner, std::shared_ptr<XmlTreeC> tree,
                   _xmlNode* node)
    : owner_(std::move(owner)), tree_(std::move(tree)), node_(node) {}

// A null libxml2 node gives a null handle; any other node shares this handle's owner and tree.
XmlNodeC XmlNodeC::MakeNode(_xmlNode* node) const {
    if (node == nullptr) {
        return {};
    }
    return XmlNodeC(owner_, tree_, node);
}

// A null handle reads as kOther. Any libxml2 node kind not listed here also reads as kOther.
XmlNodeType XmlNodeC::GetType() const {
    if (node_ == nullptr) {
        return XmlNodeType::kOther;
    }
    switch (node_->type) {
        case XML_ELEMENT_NODE:
            return XmlNodeType::kElement;
        case XML_ATTRIBUTE_NODE:
            return XmlNodeType::kAttribute;
        case XML_TEXT_NODE:
            return XmlNodeType::kText;
        case XML_CDATA_SECTION_NODE:
            return XmlNodeType::kCDataSection;
        case XML_ENTITY_REF_NODE:
            return XmlNodeType::kEntityReference;
        case XML_PI_NODE:
            return XmlNodeType::kProcessingInstruction;
        case XML_COMMENT_NODE:
            return XmlNodeType::kComment;
        case XML_DOCUMENT_NODE:
            return XmlNodeType::kDocument;
        case XML_DTD_NODE:
            return XmlNodeType::kDocumentType;
        default:
            return XmlNodeType::kOther;
    }
}

// The kOther case returns before `node_` is read, so a null handle is handled here too. The
// default case covers entity references, processing instructions and document types, which report
// their raw name.
std::string XmlNodeC::GetName() const {
    switch (GetType()) {
        case XmlNodeType::kElement:
        case XmlNodeType::kAttribute:
            return QualifiedName(node_->name, node_->ns);
        case XmlNodeType::kText:
            return "#text";
        case XmlNodeType::kCDataSection:
            return "#cdata-section";
        case XmlNodeType::kComment:
            return "#comment";
        case XmlNodeType::kDocument:
            return "#document";
        case XmlNodeType::kOther:
            return {};
        default:
            return ToString(node_->name);
    }
}

// The type check comes first, so `node_` is dereferenced only for a non-null element or attribute.
std::string XmlNodeC::GetNamespaceUri() const {
    const XmlNodeType type = GetType();
    if ((type != XmlNodeType::kElement && type != XmlNodeType::kAttribute) ||
        node_->ns == nullptr) {
        return {};
    }
    return ToString(node_->ns->href);
}

std::string XmlNodeC::GetText() const {
    if (node_ == nullptr) {
        return {};
    }
    return TakeString(xmlNodeGetContent(node_));
}

// Each kind sets its value in its own way. Elements lose their children, attributes get a fresh
// text child, and character-data nodes have their content set directly.
bool XmlNodeC::SetText(const std::string& text) const {
    const auto value = reinterpret_cast<const xmlChar*>(text.c_str());
    switch (GetType()) {
        case XmlNodeType::kElement: {
            // Detaching one child at a time through the tree lets handles to the old children
            // outlive the change.
            while (node_->children != nullptr) {
                tree_->Detach(node_->children);
            }
            xmlNodePtr textNode = xmlNewDocText(tree_->Doc(), value);
            if (textNode == nullptr) {
                return false;
            }
            tree_->Link(node_, textNode, nullptr);
            return true;
        }
        case XmlNodeType::kAttribute: {
            // xmlNodeSetContent would read entity references out of the value.
            xmlNodePtr textNode = xmlNewDocText(tree_->Doc(), value);
            if (textNode == nullptr) {
                return false;
            }
            xmlFreeNodeList(node_->children);
            textNode->parent = node_;
            node_->children = node_->last = textNode;
            return true;
        }
        case XmlNodeType::kText:
        case XmlNodeType::kCDataSection:
        case XmlNodeType::kComment:
        case XmlNodeType::kProcessingInstruction:
            xmlNodeSetContent(node_, value);
            return true;
        default:
            return false;
    }
}

std::string XmlNodeC::GetAttribute(const std::string& name) const {
    if (GetType() != XmlNodeType::kElement) {
        return {};
    }
    xmlAttrPtr attr = FindAttribute(node_, name);
    return attr != nullptr ? TakeString(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)))
                           : std::string();
}

bool XmlNodeC::HasAttribute(const std::string& name) const {
    return GetType() == XmlNodeType::kElement && FindAttribute(node_, name) != nullptr;
}

bool XmlNodeC::SetAttribute(const std::string& name, const std::string& value) const {
    if (GetType() != XmlNodeType::kElement || name.empty()) {
        return false;
    }
    // An existing attribute keeps its namespace and only changes its value, through the attribute
    // branch of SetText.
    if (xmlAttrPtr attr = FindAttribute(node_, name)) {
        return MakeNode(reinterpret_cast<xmlNodePtr>(attr)).SetText(value);
    }
    return xmlSetProp(node_, reinterpret_cast<const xmlChar*>(name.c_str()),
                      reinterpret_cast<const xmlChar*>(value.c_str())) != nullptr;
}

bool XmlNodeC::RemoveAttribute(const std::string& name) const {
    if (GetType() != XmlNodeType::kElement) {
        return false;
    }
    xmlAttrPtr attr = FindAttribute(node_, name);
    if (attr == nullptr) {
        return false;
    }
    // The attribute goes through the tree's Detach like any child, so a handle to it stays usable.
    tree_->Detach(reinterpret_cast<xmlNodePtr>(attr));
    return true;
}

XmlNodeC XmlNodeC::GetParent() const {
    // A document node has no parent, so it gives a null handle; an attribute's parent is its
    // element.
    return node_ != nullptr ? MakeNode(node_->parent) : XmlNodeC();
}

std::vector<XmlNodeC> XmlNodeC::GetChildElements() const {
    std::vector<XmlNodeC> elements;
    if (node_ == nullptr || !CanHoldChildren(node_)) {
        return elements;
    }
    for (xmlNodePtr child = node_->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            elements.push_back(MakeNode(child));
        }
    }
    return elements;
}

XmlDocumentC XmlNodeC::GetOwnerDocument() const {
    // Built from the shared state alone, so a null node gives a null document.
    return XmlDocumentC(owner_);
}

// Returns the libxml2 node to link under this parent, or null when the link is not allowed. A node
// of the same tree is returned as it is (a move); a node of another tree is replaced by a deep
// copy made in this tree.
_xmlNode* XmlNodeC::AdoptChild(const XmlNodeC& child) const {
    if (node_ == nullptr || child.node_ == nullptr || !CanHoldChildren(node_) ||
        !CanBeChild(child.node_)) {
        return nullptr;
    }
    // A document may take an element only when it has no root, or when the element is the root
    // itself, which is then just moved.
    if (node_->type == XML_DOCUMENT_NODE && child.node_->type == XML_ELEMENT_NODE) {
        xmlNodePtr root = xmlDocGetRootElement(tree_->Doc());
        if (root != nullptr && root != child.node_) {
            return nullptr;
        }
    }
    if (child.tree_ == tree_) {
        return IsAncestorOrSelf(child.node_, node_) ? nullptr : child.node_;
    }
    // Mode 1 copies the whole subtree into this document. The source tree is left untouched.
    xmlNodePtr copy = xmlDocCopyNode(child.node_, tree_->Doc(), 1);
    if (copy != nullptr) {
        // The copy is handed to the tree's KeepDetached before it is linked, like any other
        // detached node.
        tree_->KeepDetached(copy);
    }
    return copy;
}

// The returned handle carries this parent's tree, which matters when AdoptChild returned a copy.
XmlNodeC XmlNodeC::LinkChild(const XmlNodeC& child, _xmlNode* before) const {
    InitXmlLibrary();
    xmlNodePtr node = AdoptChild(child);
    if (node == nullptr) {
        return {};
    }
    // Inserting a node before itself leaves it where it stands rather than asking the tree to link
    // it next to itself.
    if (node != before) {
        tree_->Link(node_, node, before);
    }
    return MakeNode(node);
}

XmlNodeC XmlNodeC::AppendChild(const XmlNodeC& child) const {
    return LinkChild(child, nullptr);
}

XmlNodeC XmlNodeC::InsertBefore(const XmlNodeC& child, const XmlNodeC& reference) const {
    // A reference must be a child of this node in the same tree. A null reference falls through to
    // LinkChild with no `before`, which appends.
    if (reference.node_ != nullptr &&
        (reference.tree_ != tree_ || node_ == nullptr || reference.node_->parent != node_)) {
        return {};
    }
    return LinkChild(child, reference.node_);
}

XmlNodeC XmlNodeC::RemoveChild(const XmlNodeC& child) const {
    if (node_ == nullptr || child.node_ == nullptr || child.tree_ != tree_ ||
        child.node_->parent != node_ || child.node_->type == XML_ATTRIBUTE_NODE) {
        return {};
    }
    tree_->Detach(child.node_);
    return child;
}

XmlNodeC XmlNodeC::ReplaceChild(const XmlNodeC& newChild, const XmlNodeC& oldChild) const {
    // Replacing a child by itself changes nothing. It gives the child back only when it really is
    // a child of this node.
    if (newChild == oldChild) {
        return oldChild.node_ != nullptr && oldChild.node_->parent == node_ ? oldChild : XmlNodeC();
    }
    if (oldChild.node_ == nullptr || oldChild.tree_ != tree_ || node_ == nullptr ||
        oldChild.node_->parent != node_) {
        return {};
    }
    // A document holds one element: the old one goes first when an element replaces it.
    const bool swapsRoot =
        node_->type == XML_DOCUMENT_NODE && oldChild.node_->type == XML_ELEMENT_NODE;
    // The next sibling is taken before anything is detached, so it still marks the old place
    // afterwards.
    xmlNodePtr before = oldChild.node_->next;
    if (swapsRoot) {
        tree_->Detach(oldChild.node_);
        if (!LinkChild(newChild, before)) {
            // If the new root cannot be linked, the old root goes back at the same place and the
            // tree is left as before.
            tree_->Link(node_, oldChild.node_, before);
            return {};
        }
        return oldChild;
    }
    // For any other replacement the new child is inserted first, so a refused insertion leaves the
    // old child in place.
    if (!InsertBefore(newChild, oldChild)) {
        return {};
    }
    tree_->Detach(oldChild.node_);
    return oldChild;
}

XmlNodeC XmlNodeC::Clone(bool deep) const {
    InitXmlLibrary();
    // The document node is never cloned; only its children are.
    if (node_ == nullptr || node_->type == XML_DOCUMENT_NODE) {
        return {};
    }
    // Mode 2 copies an element with its attributes and namespaces but without children.
    xmlNodePtr copy = xmlDocCopyNode(node_, tree_->Doc(), deep ? 1 : 2);
    if (copy == nullptr) {
        return {};
    }
    tree_->KeepDetached(copy);
    return MakeNode(copy);
}

XmlNodeC XmlNodeC::SelectSingleNode(const std::string& xpath) const {
    std::vector<XmlNodeC> nodes = SelectNodes(xpath);
    // The first node of the set that SelectNodes gives.
    return nodes.empty() ? XmlNodeC() : nodes.front();
}

std::vector<XmlNodeC> XmlNodeC::SelectNodes(const std::string& xpath) const {
    InitXmlLibrary();
    std::vector<XmlNodeC> nodes;
    if (node_ == nullptr) {
        return nodes;
    }
    // A new context on each call, so bindings and the context node never leak between calls.
    xmlXPathContextPtr context = xmlXPathNewContext(tree_->Doc());
    if (context == nullptr) {
        return nodes;
    }
    context->error = DiscardXPathError;
    context->node = node_;
    bool bound = true;
    // Every prefix of the document's selection namespaces is registered. If any registration
    // fails, the expression is not evaluated and nothing is selected.
    for (const auto& [prefix, uri] : owner_->namespaces) {
        bound =
            bound && xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar*>(prefix.c_str()),
                                        reinterpret_cast<const xmlChar*>(uri.c_str())) == 0;
    }
    xmlXPathObjectPtr result =
        bound ? xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context)
              : nullptr;
    // Results that are numbers, strings or booleans select nothing.
    if (result != nullptr && result->type == XPATH_NODESET && result->nodesetval != nullptr) {
        const xmlNodeSetPtr set = result->nodesetval;
        for (int i = 0; i < set->nodeNr; ++i) {
            // Namespace nodes are copies that go with the result.
            if (set->nodeTab[i]->type != XML_NAMESPACE_DECL) {
                nodes.push_back(MakeNode(set->nodeTab[i]));
            }
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return nodes;
}

}  // namespace platform
