// Internal to the XML service: the libxml2 tree behind documents and node handles.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/xml/xml_document.h"

namespace platform {

// One libxml2 document and every node of it that hangs in no tree: made and not yet
// inserted, removed, or cloned. Such detached nodes are freed with the tree, never earlier,
// because handles may still refer to them. Nodes are linked by hand rather than with
// xmlAddChild, which merges neighbouring text nodes and frees one of them.
class XmlTreeC {
public:
    explicit XmlTreeC(xmlDocPtr doc);  // takes the document
    ~XmlTreeC();
    XmlTreeC(const XmlTreeC&) = delete;
    XmlTreeC& operator=(const XmlTreeC&) = delete;

    xmlDocPtr Doc() const { return doc_; }

    // Records a node made for this tree that has no parent yet.
    void KeepDetached(xmlNodePtr node) { detached_.insert(node); }
    // Takes a node (or attribute) out of its parent and keeps it detached.
    void Detach(xmlNodePtr node);
    // Links a detached node under the parent, before the reference child (null: at the end),
    // and puts its namespace references in order for the new place.
    void Link(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr before);

private:
    xmlDocPtr doc_;
    std::unordered_set<xmlNodePtr> detached_;
};

// The state of one XmlDocumentC: its current tree and the properties that outlive a load.
struct XmlDocumentStateC {
    std::shared_ptr<XmlTreeC> tree;
    std::string namespacesText;
    std::vector<std::pair<std::string, std::string>> namespaces;  // prefix, namespace name
    XmlParseErrorC parseError;
    size_t maxNodes = 0;  // 0: loads have no bound
};

// The tree behind a document handle, for the service's own code; null for a null handle.
struct XmlDocumentAccessC {
    static XmlTreeC* TreeOf(const XmlDocumentC& document) {
        return document.state_ ? document.state_->tree.get() : nullptr;
    }
};

}  // namespace platform
