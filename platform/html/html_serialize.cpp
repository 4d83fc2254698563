/*
 * Writes libxml2 trees back as HTML text with an iterative depth-first walk. AppendHtmlNode goes
 * down through children and back up through parents; WriteOpening writes each node's start (a
 * whole leaf, or an element's start tag) and says whether to go down; WriteClosing writes end tags
 * on the way up. Text is escaped unless its parent is script, style, xmp or plaintext.
 */
#include "platform/html/html_serialize.h"

#include <string_view>
#include <unordered_set>

#include "platform/html/html_escape.h"
#include "platform/html/html_names.h"

namespace platform {
namespace {

// Null libxml2 strings read as empty, so a missing name or content writes nothing.
std::string_view Text(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// Element names are lower case: the parser makes them so, and so does the document model.
bool IsNamed(const xmlNode* node, const std::unordered_set<std::string_view>& names) {
    return node && node->type == XML_ELEMENT_NODE && names.count(Text(node->name)) > 0;
}

bool IsVoid(const xmlNode* element) {
    return element->type == XML_ELEMENT_NODE && IsVoidHtmlElement(Text(element->name));
}

bool HoldsRawText(const xmlNode* element) {
    static const std::unordered_set<std::string_view> names = {"script", "style", "xmp",
                                                               "plaintext"};
    return IsNamed(element, names);
}

// Writes what stands at `node` before what lies below it: an element's start tag, a leaf whole.
// Whether the walk goes down into what lies below it.
bool WriteOpening(const xmlNode* node, std::string* out) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
            AppendHtmlStartTag(node, out);
            // Void elements are not entered; WriteClosing still runs on them, but AppendHtmlEndTag
            // writes nothing for them.
            return !IsVoid(node);
        case XML_TEXT_NODE:
            // The parent decides the escaping, so the same text is written raw inside script and
            // escaped inside p.
            AppendHtmlText(Text(node->content), node->parent, out);
            return false;
        case XML_CDATA_SECTION_NODE:
            *out += Text(node->content);
            return false;
        case XML_COMMENT_NODE:
            *out += "<!--";
            *out += Text(node->content);
            *out += "-->";
            return false;
        case XML_ENTITY_REF_NODE:
            *out += '&';
            *out += Text(node->name);
            *out += ';';
            return false;
        case XML_PI_NODE:
            *out += "<?";
            *out += Text(node->name);
            if (node->content) {
                *out += ' ';
                *out += Text(node->content);
            }
            *out += '>';
            return false;
        // PUBLIC with the external id and an optional system id, SYSTEM with the system id alone,
        // or just the name; e.g. name html and no ids give "<!DOCTYPE html>" and a newline.
        case XML_DTD_NODE: {
            const auto* dtd = reinterpret_cast<const xmlDtd*>(node);
            *out += "<!DOCTYPE ";
            *out += Text(dtd->name);
            if (dtd->ExternalID) {
                *out += " PUBLIC \"";
                *out += Text(dtd->ExternalID);
                *out += '"';
                if (dtd->SystemID) {
                    *out += " \"";
                    *out += Text(dtd->SystemID);
                    *out += '"';
                }
            } else if (dtd->SystemID) {
                *out += " SYSTEM \"";
                *out += Text(dtd->SystemID);
                *out += '"';
            }
            *out += ">\n";
            return false;
        }
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            return true;
        // Other node types write nothing and are not entered.
        default:
            return false;
    }
}

// Writes what closes `node` once the walk has left what lies below it.
void WriteClosing(const xmlNode* node, std::string* out) {
    if (node->type == XML_ELEMENT_NODE) {
        AppendHtmlEndTag(node, out);
    }
}

}  // namespace

void AppendHtmlStartTag(const xmlNode* element, std::string* out) {
    *out += '<';
    *out += Text(element->name);
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        *out += ' ';
        *out += Text(attribute->name);
        // An attribute with no child nodes is written as a bare name, as in <input checked>;
        // otherwise its whole content is fetched, escaped for a quoted value, and freed.
        if (attribute->children) {
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
            *out += "=\"";
            AppendHtmlEscaped(Text(value), HtmlEscapeContext::kAttribute, out);
            *out += '"';
            xmlFree(value);
        }
    }
    *out += '>';
}

void AppendHtmlEndTag(const xmlNode* element, std::string* out) {
    if (IsVoid(element)) {
        return;
    }
    *out += "</";
    *out += Text(element->name);
    *out += '>';
}

void AppendHtmlText(std::string_view text, const xmlNode* parent, std::string* out) {
    // A null parent fails IsNamed, so the text is escaped.
    if (HoldsRawText(parent)) {
        *out += text;
    } else {
        AppendHtmlEscaped(text, HtmlEscapeContext::kText, out);
    }
}

void AppendHtmlNode(const xmlNode* top, std::string* out) {
    // Down the tree and back up without recursion, however deep it nests.
    for (const xmlNode* node = top;;) {
        // Go down when the node was opened and has children; otherwise close it and climb while
        // the node is the last of its siblings, closing each parent on the way.
        if (WriteOpening(node, out) && node->children) {
            node = node->children;
            continue;
        }
        WriteClosing(node, out);
        // Stopping at top keeps the walk inside the subtree. E.g. for top <p><b>x</b></p>: open p,
        // open b, write x, climb to b and close it, climb to p and close it, then node == top and
        // the walk returns.
        while (node != top && !node->next) {
            node = node->parent;
            WriteClosing(node, out);
        }
        if (node == top) {
            return;
        }
        node = node->next;
    }
}

std::string SerializeHtmlNode(const xmlNode* node) {
    std::string html;
    AppendHtmlNode(node, &html);
    return html;
}

// Each child is serialized on its own, so the parent's own tags are left out.
std::string SerializeHtmlChildren(const xmlNode* parent) {
    std::string html;
    for (const xmlNode* child = parent->children; child; child = child->next) {
        AppendHtmlNode(child, &html);
    }
    return html;
}

}  // namespace platform
