/*
 * Wraps one libxml2 element node so code can read and edit the document through tag names,
 * attributes, text, HTML content and tree links. Reads go straight to the libxml2 node. Every
 * growing edit first asks the document whether it may grow (NoteAttributeSet, IsFull). After
 * changing the tree, it reports through NoteTreeChanged, KeepRemoved or NoteAdded. Wrappers for
 * related nodes come from document_.Wrap.
 */
#include "platform/html/html_element.h"

#include <libxml/tree.h>

#include "platform/html/html_document.h"
#include "platform/html/html_names.h"
#include "platform/html/html_serialize.h"
#include "platform/html/html_text_map.h"
#include "platform/html/html_tree_edit.h"

namespace platform {
namespace {

// Walks the attribute list in order, comparing names with xmlStrcasecmp (ASCII case only), and
// returns the first match or null; of "ID" and "id" on one node only the earlier is found.
xmlAttr* FindAttribute(const xmlNode* node, std::string_view name) {
    // Copied so the name is NUL-terminated for the C comparison.
    std::string wanted(name);
    for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (xmlStrcasecmp(attribute->name, BAD_CAST wanted.c_str()) == 0) {
            return attribute;
        }
    }
    return nullptr;
}

}  // namespace

HtmlElementC::HtmlElementC(HtmlDocumentC& document, _xmlNode* node)
    : document_(document), node_(node) {}

HtmlElementC::~HtmlElementC() = default;

std::string HtmlElementC::GetTagName() const {
    // Only ASCII letters change, so "img" gives "IMG" and other bytes pass through.
    return ToUpperAscii(reinterpret_cast<const char*>(node_->name));
}

bool HtmlElementC::HasTagName(std::string_view tag) const {
    return ToLowerAscii(reinterpret_cast<const char*>(node_->name)) == ToLowerAscii(tag);
}

std::optional<std::string> HtmlElementC::GetAttribute(std::string_view name) const {
    xmlAttr* attribute = FindAttribute(node_, name);
    if (!attribute) {
        return std::nullopt;
    }
    // Joins the attribute's text into a new buffer that the caller must xmlFree; a null result is
    // taken as the empty value.
    xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

bool HtmlElementC::SetAttribute(std::string_view name, std::string_view value) {
    xmlAttr* existing = FindAttribute(node_, name);
    // The document decides first, given the attribute being replaced (or null) and the new length;
    // on refusal nothing has been changed.
    if (!document_.NoteAttributeSet(existing, value.size())) {
        return false;
    }
    // Reuses the stored spelling of an existing name so xmlSetProp, which matches names exactly,
    // replaces that attribute instead of adding a second one differing in case; new names are
    // stored in lower case.
    std::string key = existing ? reinterpret_cast<const char*>(existing->name) : ToLowerAscii(name);
    std::string text(value);
    xmlSetProp(node_, BAD_CAST key.c_str(), BAD_CAST text.c_str());
    NoteAttributeChanged();
    return true;
}

bool HtmlElementC::RemoveAttribute(std::string_view name) {
    xmlAttr* attribute = FindAttribute(node_, name);
    if (!attribute) {
        return false;
    }
    // Reported while the attribute pointer is still valid, before xmlRemoveProp frees it.
    document_.NoteAttributeRemoved(attribute);
    xmlRemoveProp(attribute);
    NoteAttributeChanged();
    return true;
}

void HtmlElementC::NoteAttributeChanged() {
    // Only attribute changes on a base element are reported, and as a whole-tree change.
    if (HasTagName("base")) {
        document_.NoteTreeChanged();
    }
}

std::string HtmlElementC::GetId() const {
    return GetAttribute("id").value_or("");
}

std::string HtmlElementC::GetName() const {
    return GetAttribute("name").value_or("");
}

std::string HtmlElementC::GetResolvedAttribute(std::string_view name) const {
    std::optional<std::string> value = GetAttribute(name);
    // A missing attribute gives empty without resolving; a present one, even empty, goes through
    // ResolveAddress.
    return value ? document_.ResolveAddress(*value) : std::string();
}

std::string HtmlElementC::GetHref() const {
    return GetResolvedAttribute("href");
}

std::string HtmlElementC::GetSrc() const {
    return GetResolvedAttribute("src");
}

std::string HtmlElementC::GetInnerText() const {
    HtmlTextMapC map(node_);
    // Takes the whole range of the map, from offset 0 to its length.
    return map.GetUtf8(0, map.GetLength());
}

std::string HtmlElementC::GetInnerHtml() const {
    return SerializeHtmlChildren(node_);
}

bool HtmlElementC::SetInnerHtml(std::string_view html) {
    // Both refusals happen before any change, so the content is never half replaced.
    if (IsVoidHtmlElement(ToLowerAscii(reinterpret_cast<const char*>(node_->name))) ||
        document_.IsFull()) {
        return false;
    }
    // Child offsets 0 to the child count span all content; with no children both ends are {node_,
    // 0}, a plain insertion.
    document_.ReplaceBetween({node_, 0}, {node_, CountChildren(node_)}, html);
    return true;
}

HtmlElementC* HtmlElementC::GetParent() const {
    // A null parent or a non-element parent such as the document node gives null.
    return IsElementNode(node_->parent) ? document_.Wrap(node_->parent) : nullptr;
}

std::vector<HtmlElementC*> HtmlElementC::GetChildren() const {
    std::vector<HtmlElementC*> children;
    for (xmlNode* child = node_->children; child; child = child->next) {
        if (IsElementNode(child)) {
            children.push_back(document_.Wrap(child));
        }
    }
    return children;
}

bool HtmlElementC::IsInTree() const {
    // Any parent counts, including the document node.
    return node_->parent != nullptr;
}

std::string HtmlElementC::GetTextContent() const {
    xmlChar* text = xmlNodeGetContent(node_);
    std::string result = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

bool HtmlElementC::SetTextContent(std::string_view text) {
    // A full document takes no text longer than the one it replaces.
    if (!text.empty() && document_.IsFull() && text.size() > GetTextContent().size()) {
        return false;
    }
    std::vector<xmlNode*> removed;
    for (xmlNode* child = node_->children; child;) {
        // Saved before unlinking, because unlinking clears the child's sibling links.
        xmlNode* next = child->next;
        xmlUnlinkNode(child);
        removed.push_back(child);
        child = next;
    }
    // The unlinked children go to the document rather than being freed.
    document_.KeepRemoved(removed);
    if (!text.empty()) {
        // Copied by length, so `text` needs no terminating NUL.
        xmlNode* node = xmlNewDocTextLen(node_->doc, reinterpret_cast<const xmlChar*>(text.data()),
                                         static_cast<int>(text.size()));
        // Registered with the document before being linked at the end (null `next`).
        document_.NoteAdded({node});
        LinkNodeBefore(node_, nullptr, node);
    }
    document_.NoteTreeChanged();
    return true;
}

void HtmlElementC::InsertChild(HtmlElementC* child, HtmlElementC* next) {
    // A null `next` appends after the last child.
    LinkNodeBefore(node_, next ? next->node_ : nullptr, child->node_);
    document_.NoteTreeChanged();
}

void HtmlElementC::Detach() {
    // Unlinked, not freed; the document keeps the node so this wrapper stays usable while
    // detached.
    xmlUnlinkNode(node_);
    document_.KeepRemoved({node_});
    document_.NoteTreeChanged();
}

HtmlElementC* HtmlElementC::FindAncestor(std::string_view tag) const {
    // Climbs through GetParent, so the search stops at the first parent that is not an element.
    for (HtmlElementC* parent = GetParent(); parent; parent = parent->GetParent()) {
        if (parent->HasTagName(tag)) {
            return parent;
        }
    }
    return nullptr;
}

std::vector<HtmlElementC*> HtmlElementC::FindDescendants(
    std::initializer_list<std::string_view> tags) const {
    std::vector<HtmlElementC*> found;
    // NextInOrder bounded by node_ walks the subtree in document order, starting after node_
    // itself, so the element is never its own match.
    for (xmlNode* node = NextInOrder(node_, node_); node; node = NextInOrder(node, node_)) {
        if (!IsElementNode(node)) {
            continue;
        }
        const std::string name = ToLowerAscii(reinterpret_cast<const char*>(node->name));
        for (std::string_view tag : tags) {
            if (name == ToLowerAscii(tag)) {
                found.push_back(document_.Wrap(node));
                // Stops at the first matching tag, so a tag listed twice cannot add the node
                // twice.
                break;
            }
        }
    }
    return found;
}

}  // namespace platform
