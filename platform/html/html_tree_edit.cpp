#include "platform/html/html_tree_edit.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/html/html_attribute_bound.h"
#include "platform/html/html_serialize.h"
#include "platform/xml/xml_node_count.h"

namespace platform {
namespace {

std::string_view TextOf(const xmlNode* text) {
    return text->content ? std::string_view(reinterpret_cast<const char*>(text->content))
                         : std::string_view();
}

void SetText(xmlNode* text, std::string_view content) {
    std::string copy(content);
    xmlNodeSetContentLen(text, reinterpret_cast<const xmlChar*>(copy.data()),
                         static_cast<int>(copy.size()));
}

void AppendTextCopy(xmlDoc* doc, xmlNode* into, std::string_view content) {
    if (!content.empty()) {
        xmlAddChild(into, xmlNewDocTextLen(doc, reinterpret_cast<const xmlChar*>(content.data()),
                                           static_cast<int>(content.size())));
    }
}

xmlNode* CommonAncestor(xmlNode* a, xmlNode* b) {
    for (xmlNode* candidate = a; candidate; candidate = candidate->parent) {
        if (IsInclusiveAncestor(candidate, b)) {
            return candidate;
        }
    }
    return nullptr;
}

// The child of `ancestor` that holds `node` (or is it).
xmlNode* ChildHolding(const xmlNode* ancestor, xmlNode* node) {
    while (node && node->parent != ancestor) {
        node = node->parent;
    }
    return node;
}

// The parts of the content between two points, split at their common ancestor: the child that
// the start point cuts through, the first and the end of the children that lie wholly
// between, and the child that the end point cuts through.
struct RangePartsC {
    xmlNode* firstPartial = nullptr;
    xmlNode* from = nullptr;
    xmlNode* to = nullptr;
    xmlNode* lastPartial = nullptr;
};

RangePartsC SplitRange(HtmlPointC start, HtmlPointC end) {
    RangePartsC parts;
    xmlNode* ancestor = CommonAncestor(start.container, end.container);
    if (start.container != ancestor) {
        parts.firstPartial = ChildHolding(ancestor, start.container);
    }
    if (end.container != ancestor) {
        parts.lastPartial = ChildHolding(ancestor, end.container);
    }
    parts.from = parts.firstPartial ? parts.firstPartial->next : GetChildAt(ancestor, start.offset);
    parts.to = parts.lastPartial ? parts.lastPartial : GetChildAt(ancestor, end.offset);
    return parts;
}

void CloneBetween(xmlDoc* doc, HtmlPointC start, HtmlPointC end, xmlNode* into) {
    if (start.container == end.container && IsTextNode(start.container)) {
        AppendTextCopy(doc, into,
                       TextOf(start.container).substr(start.offset, end.offset - start.offset));
        return;
    }
    RangePartsC parts = SplitRange(start, end);
    if (xmlNode* first = parts.firstPartial) {
        if (IsTextNode(first)) {
            AppendTextCopy(doc, into, TextOf(first).substr(start.offset));
        } else {
            xmlNode* shell = xmlAddChild(into, xmlDocCopyNode(first, doc, 2));
            CloneBetween(doc, start, {first, CountChildren(first)}, shell);
        }
    }
    for (xmlNode* node = parts.from; node && node != parts.to; node = node->next) {
        xmlAddChild(into, xmlDocCopyNode(node, doc, 1));
    }
    if (xmlNode* last = parts.lastPartial) {
        if (IsTextNode(last)) {
            AppendTextCopy(doc, into, TextOf(last).substr(0, end.offset));
        } else {
            xmlNode* shell = xmlAddChild(into, xmlDocCopyNode(last, doc, 2));
            CloneBetween(doc, {last, 0}, end, shell);
        }
    }
}

// Frees what lies more than `levels` levels below `parent` (its children are on the first).
void CutBelow(xmlNode* parent, size_t levels) {
    if (levels == 0) {
        xmlFreeNodeList(parent->children);
        parent->children = parent->last = nullptr;
        return;
    }
    size_t level = 1;
    for (xmlNode* at = parent->children; at;) {
        if (at->children && at->type != XML_ENTITY_REF_NODE) {
            if (level < levels) {
                at = at->children;
                ++level;
                continue;
            }
            xmlFreeNodeList(at->children);
            at->children = at->last = nullptr;
        }
        while (at != parent && !at->next) {
            at = at->parent;
            --level;
        }
        at = at == parent ? nullptr : at->next;
    }
}

}  // namespace

bool IsTextNode(const xmlNode* node) {
    return node && node->type == XML_TEXT_NODE;
}

bool IsElementNode(const xmlNode* node) {
    return node && node->type == XML_ELEMENT_NODE;
}

size_t CountChildren(const xmlNode* node) {
    size_t count = 0;
    for (const xmlNode* child = node->children; child; child = child->next) {
        ++count;
    }
    return count;
}

xmlNode* GetChildAt(const xmlNode* node, size_t index) {
    xmlNode* child = node->children;
    while (child && index > 0) {
        child = child->next;
        --index;
    }
    return child;
}

size_t GetChildIndex(const xmlNode* node) {
    size_t index = 0;
    for (const xmlNode* before = node->prev; before; before = before->prev) {
        ++index;
    }
    return index;
}

size_t GetDepth(const xmlNode* node) {
    size_t depth = 0;
    for (; node && node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE;
         node = node->parent) {
        ++depth;
    }
    return depth;
}

size_t GetHeight(const xmlNode* node) {
    size_t height = 0;
    size_t level = 1;
    for (const xmlNode* at = node;;) {
        height = std::max(height, level);
        if (at->children && at->type != XML_ENTITY_REF_NODE) {
            at = at->children;
            ++level;
            continue;
        }
        while (at != node && !at->next) {
            at = at->parent;
            --level;
        }
        if (at == node) {
            return height;
        }
        at = at->next;
    }
}

bool IsInclusiveAncestor(const xmlNode* ancestor, const xmlNode* node) {
    for (; node; node = node->parent) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

void LinkNodeBefore(xmlNode* parent, xmlNode* next, xmlNode* node) {
    if (node->doc != parent->doc) {
        xmlSetTreeDoc(node, parent->doc);
    }
    node->parent = parent;
    node->next = next;
    node->prev = next ? next->prev : parent->last;
    if (node->prev) {
        node->prev->next = node;
    } else {
        parent->children = node;
    }
    if (next) {
        next->prev = node;
    } else {
        parent->last = node;
    }
}

xmlDoc* ReadHtml(std::string_view text, const char* address, size_t maxNodes,
                 HtmlParseCutsC* cuts) {
    if (text.size() > INT_MAX) {
        return nullptr;
    }
    const HtmlBoundTextC bounded = BoundHtmlAttributes(text, kMaxHtmlAttributes);
    const std::string_view input = bounded.text ? std::string_view(*bounded.text) : text;
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    if (!context) {
        return nullptr;
    }
    // libxml2 is given the whole text at once: given it in pieces, it takes the end of a piece
    // for the end of the page in places, so that it could read a start tag that the attribute
    // bound did not see. It reads the text as UTF-8 whatever the page says.
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(
        input.data(), static_cast<int>(input.size()), XML_CHAR_ENCODING_NONE);
    xmlParserInputPtr stream =
        buffer ? xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE) : nullptr;
    if (!stream) {
        if (buffer) {
            xmlFreeParserInputBuffer(buffer);
        }
        htmlFreeParserCtxt(context);
        return nullptr;
    }
    inputPush(context, stream);
    // Scripts never run in libxml2; NONET keeps it from fetching anything.
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                    HTML_PARSE_NOWARNING | HTML_PARSE_NODEFDTD |
                                    HTML_PARSE_IGNORE_ENC);
    context->charset = XML_CHAR_ENCODING_UTF8;
    if (address) {
        context->input->filename = reinterpret_cast<char*>(xmlStrdup(BAD_CAST address));
    }
    bool wasCut = false;
    {
        ParseNodeCountC count(*context, maxNodes);
        htmlParseDocument(context);
        wasCut = count.IsCut();
    }
    xmlDoc* doc = context->myDoc;
    context->myDoc = nullptr;
    htmlFreeParserCtxt(context);
    if (cuts) {
        *cuts = {wasCut, bounded.attributesLeftOut};
    }
    return doc;
}

std::vector<xmlNode*> ParseHtmlFragment(xmlDoc* doc, std::string_view html, size_t maxNodes,
                                        size_t maxLevels) {
    std::string wrapped = "<html><body>";
    wrapped.append(html);
    std::vector<xmlNode*> nodes;
    // The html and body elements around the fragment are two nodes more.
    xmlDoc* fragment = ReadHtml(wrapped, nullptr, std::min(maxNodes, SIZE_MAX - 2) + 2, nullptr);
    if (!fragment) {
        return nodes;
    }
    xmlNode* root = xmlDocGetRootElement(fragment);
    for (xmlNode* body = root ? root->children : nullptr; body; body = body->next) {
        if (IsElementNode(body) && xmlStrcasecmp(body->name, BAD_CAST "body") == 0) {
            CutBelow(body, maxLevels);
            for (xmlNode* child = body->children; child; child = child->next) {
                if (xmlNode* copy = xmlDocCopyNode(child, doc, 1)) {
                    nodes.push_back(copy);
                }
            }
            break;
        }
    }
    xmlFreeDoc(fragment);
    return nodes;
}

std::string SerializeBetween(HtmlPointC start, HtmlPointC end) {
    xmlDoc* doc = start.container->doc;
    xmlNode* holder = xmlNewDocNode(doc, nullptr, BAD_CAST "div", nullptr);
    if (!holder) {
        return {};
    }
    CloneBetween(doc, start, end, holder);
    std::string html = SerializeHtmlChildren(holder);
    xmlFreeNode(holder);
    return html;
}

HtmlPointC DeleteBetween(HtmlPointC start, HtmlPointC end, std::vector<xmlNode*>* removed) {
    if (start.container == end.container && IsTextNode(start.container)) {
        std::string_view text = TextOf(start.container);
        SetText(start.container,
                std::string(text.substr(0, start.offset)) + std::string(text.substr(end.offset)));
        return start;
    }
    HtmlPointC result = start;
    if (!IsInclusiveAncestor(start.container, end.container)) {
        xmlNode* reference = start.container;
        while (!IsInclusiveAncestor(reference->parent, end.container)) {
            reference = reference->parent;
        }
        result = {reference->parent, GetChildIndex(reference) + 1};
    }
    RangePartsC parts = SplitRange(start, end);
    if (xmlNode* first = parts.firstPartial) {
        if (IsTextNode(first)) {
            SetText(first, TextOf(first).substr(0, start.offset));
        } else {
            DeleteBetween(start, {first, CountChildren(first)}, removed);
        }
    }
    for (xmlNode* node = parts.from; node && node != parts.to;) {
        xmlNode* next = node->next;
        xmlUnlinkNode(node);
        removed->push_back(node);
        node = next;
    }
    if (xmlNode* last = parts.lastPartial) {
        if (IsTextNode(last)) {
            SetText(last, TextOf(last).substr(end.offset));
        } else {
            DeleteBetween({last, 0}, end, removed);
        }
    }
    return result;
}

HtmlGapC InsertBefore(HtmlPointC point, const std::vector<xmlNode*>& nodes) {
    xmlNode* parent = point.container;
    xmlNode* next = nullptr;
    if (IsTextNode(point.container)) {
        xmlNode* text = point.container;
        std::string_view content = TextOf(text);
        parent = text->parent;
        if (point.offset == 0) {
            next = text;
        } else if (point.offset >= content.size()) {
            next = text->next;
        } else {
            std::string_view tail = content.substr(point.offset);
            next = xmlNewDocTextLen(text->doc, reinterpret_cast<const xmlChar*>(tail.data()),
                                    static_cast<int>(tail.size()));
            LinkNodeBefore(parent, text->next, next);
            SetText(text, content.substr(0, point.offset));
        }
    } else {
        next = GetChildAt(parent, point.offset);
    }
    for (xmlNode* node : nodes) {
        LinkNodeBefore(parent, next, node);
    }
    return {parent, next};
}

HtmlPointC InsertAt(HtmlPointC point, const std::vector<xmlNode*>& nodes) {
    const HtmlGapC gap = InsertBefore(point, nodes);
    return {gap.parent, gap.next ? GetChildIndex(gap.next) : CountChildren(gap.parent)};
}

std::vector<HtmlGapC> ReplaceInText(xmlNode* text, const std::vector<HtmlTextCutC>& cuts) {
    const std::string content(TextOf(text));
    xmlNode* parent = text->parent;
    xmlNode* next = text->next;
    std::vector<HtmlGapC> gaps(cuts.size());
    // From the last stretch back: each insertion goes before what the one after it made.
    size_t rest = content.size();
    for (size_t i = cuts.size(); i-- > 0;) {
        const HtmlTextCutC& cut = cuts[i];
        if (rest > cut.to) {
            const std::string_view between =
                std::string_view(content).substr(cut.to, rest - cut.to);
            xmlNode* node =
                xmlNewDocTextLen(text->doc, reinterpret_cast<const xmlChar*>(between.data()),
                                 static_cast<int>(between.size()));
            LinkNodeBefore(parent, next, node);
            next = node;
        }
        gaps[i] = {parent, next};
        for (auto node = cut.nodes.rbegin(); node != cut.nodes.rend(); ++node) {
            LinkNodeBefore(parent, next, *node);
            next = *node;
        }
        rest = cut.from;
    }
    SetText(text, std::string_view(content).substr(0, rest));
    return gaps;
}

}  // namespace platform
