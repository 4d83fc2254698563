#include "platform/xml/xml_tree.h"

namespace platform {

namespace {

// Points every reference to one declaration within the subtree at another.
void RepointNamespace(xmlNodePtr node, xmlNsPtr from, xmlNsPtr to) {
    if (node->type != XML_ELEMENT_NODE) {
        return;
    }
    if (node->ns == from) {
        node->ns = to;
    }
    for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
        if (attr->ns == from) {
            attr->ns = to;
        }
    }
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        RepointNamespace(child, from, to);
    }
}

// Drops the declarations of an element that repeat one already in scope at its parent.
void DropRepeatedDeclarations(xmlDocPtr doc, xmlNodePtr element) {
    xmlNsPtr* link = &element->nsDef;
    while (*link != nullptr) {
        xmlNsPtr declaration = *link;
        xmlNsPtr inScope = xmlSearchNs(doc, element->parent, declaration->prefix);
        if (inScope != nullptr && xmlStrEqual(inScope->href, declaration->href)) {
            RepointNamespace(element, declaration, inScope);
            *link = declaration->next;
            declaration->next = nullptr;
            xmlFreeNs(declaration);
        } else {
            link = &declaration->next;
        }
    }
}

}  // namespace

XmlTreeC::XmlTreeC(xmlDocPtr doc) : doc_(doc) {}

XmlTreeC::~XmlTreeC() {
    for (const xmlNodePtr node : detached_) {
        if (node->parent == nullptr) {
            xmlFreeNode(node);  // frees attributes as attributes
        }
    }
    xmlFreeDoc(doc_);
}

void XmlTreeC::Detach(xmlNodePtr node) {
    if (node->parent != nullptr) {
        xmlUnlinkNode(node);
    }
    detached_.insert(node);
}

void XmlTreeC::Link(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr before) {
    if (node->parent != nullptr) {
        xmlUnlinkNode(node);
    }
    detached_.erase(node);
    node->parent = parent;
    if (before != nullptr) {
        node->next = before;
        node->prev = before->prev;
        if (before->prev != nullptr) {
            before->prev->next = node;
        } else {
            parent->children = node;
        }
        before->prev = node;
    } else {
        node->next = nullptr;
        node->prev = parent->last;
        if (parent->last != nullptr) {
            parent->last->next = node;
        } else {
            parent->children = node;
        }
        parent->last = node;
    }
    if (node->type == XML_ELEMENT_NODE) {
        // References to declarations that are out of scope at the new place get declarations
        // of their own; declarations that repeat one in scope are dropped.
        xmlReconciliateNs(doc_, node);
        if (parent->type == XML_ELEMENT_NODE) {
            DropRepeatedDeclarations(doc_, node);
        }
    }
}

}  // namespace platform
