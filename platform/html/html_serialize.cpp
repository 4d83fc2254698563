#include "platform/html/html_serialize.h"

#include <string_view>
#include <unordered_set>

#include "platform/html/html_escape.h"
#include "platform/html/html_names.h"

namespace platform {
namespace {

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

void Write(const xmlNode* node, std::string* out);

void WriteChildren(const xmlNode* parent, std::string* out) {
    for (const xmlNode* child = parent->children; child; child = child->next) {
        Write(child, out);
    }
}

void WriteElement(const xmlNode* element, std::string* out) {
    *out += '<';
    *out += Text(element->name);
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        *out += ' ';
        *out += Text(attribute->name);
        if (attribute->children) {
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
            *out += "=\"";
            AppendHtmlEscaped(Text(value), HtmlEscapeContext::kAttribute, out);
            *out += '"';
            xmlFree(value);
        }
    }
    *out += '>';
    if (IsVoid(element)) {
        return;
    }
    WriteChildren(element, out);
    *out += "</";
    *out += Text(element->name);
    *out += '>';
}

void Write(const xmlNode* node, std::string* out) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
            WriteElement(node, out);
            break;
        case XML_TEXT_NODE:
            if (HoldsRawText(node->parent)) {
                *out += Text(node->content);
            } else {
                AppendHtmlEscaped(Text(node->content), HtmlEscapeContext::kText, out);
            }
            break;
        case XML_CDATA_SECTION_NODE:
            *out += Text(node->content);
            break;
        case XML_COMMENT_NODE:
            *out += "<!--";
            *out += Text(node->content);
            *out += "-->";
            break;
        case XML_ENTITY_REF_NODE:
            *out += '&';
            *out += Text(node->name);
            *out += ';';
            break;
        case XML_PI_NODE:
            *out += "<?";
            *out += Text(node->name);
            if (node->content) {
                *out += ' ';
                *out += Text(node->content);
            }
            *out += '>';
            break;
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
            break;
        }
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            WriteChildren(node, out);
            break;
        default:
            break;
    }
}

}  // namespace

std::string SerializeHtmlNode(const xmlNode* node) {
    std::string html;
    Write(node, &html);
    return html;
}

std::string SerializeHtmlChildren(const xmlNode* parent) {
    std::string html;
    WriteChildren(parent, &html);
    return html;
}

}  // namespace platform
