#include "platform/html/html_tree_edit.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/html/html_attribute_bound.h"
#include "platform/html/html_parse_work.h"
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

xmlNode* CommonAncestor(xmlNode* a, xmlNode* b) {
    size_t depthOfA = GetDepth(a);
    size_t depthOfB = GetDepth(b);
    for (; depthOfA > depthOfB; --depthOfA) {
        a = a->parent;
    }
    for (; depthOfB > depthOfA; --depthOfB) {
        b = b->parent;
    }
    while (a != b) {
        a = a->parent;
        b = b->parent;
    }
    return a;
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

// The nodes on the way from `top` down to `node`, both included: `node` lies below `top` or is
// it.
std::vector<xmlNode*> PathDown(xmlNode* top, xmlNode* node) {
    std::vector<xmlNode*> path;
    for (; node != top; node = node->parent) {
        path.push_back(node);
    }
    path.push_back(top);
    std::reverse(path.begin(), path.end());
    return path;
}

// The element above the last node of a path, null when the path is that node alone.
const xmlNode* ParentOnPath(const std::vector<xmlNode*>& path) {
    return path.size() > 1 ? path[path.size() - 2] : nullptr;
}

// A node of the content between two points, whole, as it stands inside `parent` (null: at the
// top of the content, inside an element that holds no raw text).
void AppendWhole(const xmlNode* node, const xmlNode* parent, std::string* out) {
    if (IsTextNode(node)) {
        AppendHtmlText(TextOf(node), parent, out);
    } else {
        AppendHtmlNode(node, out);
    }
}

// The content from `start` to the end of `first`, the child of the points' common ancestor that
// holds the start point: the elements on the way down with their tags around it.
void AppendStartSide(HtmlPointC start, xmlNode* first, std::string* out) {
    const std::vector<xmlNode*> path = PathDown(first, start.container);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        AppendHtmlStartTag(path[i], out);
    }
    xmlNode* bottom = path.back();
    if (IsTextNode(bottom)) {
        AppendHtmlText(TextOf(bottom).substr(start.offset), ParentOnPath(path), out);
    } else {
        AppendHtmlStartTag(bottom, out);
        for (xmlNode* child = GetChildAt(bottom, start.offset); child; child = child->next) {
            AppendWhole(child, bottom, out);
        }
        AppendHtmlEndTag(bottom, out);
    }
    for (size_t i = path.size() - 1; i-- > 0;) {
        for (xmlNode* after = path[i + 1]->next; after; after = after->next) {
            AppendWhole(after, path[i], out);
        }
        AppendHtmlEndTag(path[i], out);
    }
}

// The content from the start of `last`, the child of the points' common ancestor that holds the
// end point, to `end`.
void AppendEndSide(HtmlPointC end, xmlNode* last, std::string* out) {
    const std::vector<xmlNode*> path = PathDown(last, end.container);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        AppendHtmlStartTag(path[i], out);
        for (xmlNode* before = path[i]->children; before != path[i + 1]; before = before->next) {
            AppendWhole(before, path[i], out);
        }
    }
    xmlNode* bottom = path.back();
    if (IsTextNode(bottom)) {
        AppendHtmlText(TextOf(bottom).substr(0, end.offset), ParentOnPath(path), out);
    } else {
        AppendHtmlStartTag(bottom, out);
        const xmlNode* stop = GetChildAt(bottom, end.offset);
        for (xmlNode* child = bottom->children; child != stop; child = child->next) {
            AppendWhole(child, bottom, out);
        }
        AppendHtmlEndTag(bottom, out);
    }
    for (size_t i = path.size() - 1; i-- > 0;) {
        AppendHtmlEndTag(path[i], out);
    }
}

// Takes the siblings from `from` up to `to` (or to the last) out of the tree into `removed`.
void UnlinkFrom(xmlNode* from, const xmlNode* to, std::vector<xmlNode*>* removed) {
    for (xmlNode* node = from; node && node != to;) {
        xmlNode* next = node->next;
        xmlUnlinkNode(node);
        removed->push_back(node);
        node = next;
    }
}

// Removes the content from `start` to the end of `first` (see AppendStartSide).
void DeleteStartSide(HtmlPointC start, xmlNode* first, std::vector<xmlNode*>* removed) {
    const std::vector<xmlNode*> path = PathDown(first, start.container);
    xmlNode* bottom = path.back();
    if (IsTextNode(bottom)) {
        SetText(bottom, TextOf(bottom).substr(0, start.offset));
    } else {
        UnlinkFrom(GetChildAt(bottom, start.offset), nullptr, removed);
    }
    for (size_t i = path.size() - 1; i-- > 0;) {
        UnlinkFrom(path[i + 1]->next, nullptr, removed);
    }
}

// Removes the content from the start of `last` to `end` (see AppendEndSide).
void DeleteEndSide(HtmlPointC end, xmlNode* last, std::vector<xmlNode*>* removed) {
    const std::vector<xmlNode*> path = PathDown(last, end.container);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        UnlinkFrom(path[i]->children, path[i + 1], removed);
    }
    xmlNode* bottom = path.back();
    if (IsTextNode(bottom)) {
        SetText(bottom, TextOf(bottom).substr(end.offset));
    } else {
        UnlinkFrom(bottom->children, GetChildAt(bottom, end.offset), removed);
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

xmlNode* NextInOrder(xmlNode* node, const xmlNode* root) {
    if (node->children && node->type != XML_ENTITY_REF_NODE) {
        return node->children;
    }
    while (node && node != root) {
        if (node->next) {
            return node->next;
        }
        node = node->parent;
    }
    return nullptr;
}

size_t GetDepth(const xmlNode* node) {
    size_t depth = 0;
    for (; node && node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE;
         node = node->parent) {
        ++depth;
    }
    return depth;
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
    // Scripts never run in libxml2; NONET keeps it from fetching anything. HUGE lifts the
    // parser's limit of 256 levels of nested elements (the tree would end at the first element
    // deeper): the bounds on the nodes and on the parser's work bound a deep page instead.
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                    HTML_PARSE_NOWARNING | HTML_PARSE_NODEFDTD |
                                    HTML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
    context->charset = XML_CHAR_ENCODING_UTF8;
    if (address) {
        context->input->filename = reinterpret_cast<char*>(xmlStrdup(BAD_CAST address));
    }
    HtmlParseCutsC madeCuts;
    madeCuts.attributes = bounded.attributesLeftOut;
    {
        ParseNodeCountC count(*context, maxNodes);
        HtmlParseWorkBoundC work(*context, kMaxHtmlParseStackWork);
        htmlParseDocument(context);
        madeCuts.nodes = count.IsCut();
        if (work.IsCut()) {
            madeCuts.depthAtWorkCut = work.GetDepthAtCut();
        }
    }
    xmlDoc* doc = context->myDoc;
    context->myDoc = nullptr;
    htmlFreeParserCtxt(context);
    if (cuts) {
        *cuts = madeCuts;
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
    std::string html;
    if (start.container == end.container && IsTextNode(start.container)) {
        AppendHtmlText(TextOf(start.container).substr(start.offset, end.offset - start.offset),
                       nullptr, &html);
        return html;
    }
    const RangePartsC parts = SplitRange(start, end);
    if (parts.firstPartial) {
        AppendStartSide(start, parts.firstPartial, &html);
    }
    for (xmlNode* node = parts.from; node && node != parts.to; node = node->next) {
        AppendWhole(node, nullptr, &html);
    }
    if (parts.lastPartial) {
        AppendEndSide(end, parts.lastPartial, &html);
    }
    return html;
}

HtmlPointC DeleteBetween(HtmlPointC start, HtmlPointC end, std::vector<xmlNode*>* removed) {
    if (start.container == end.container && IsTextNode(start.container)) {
        std::string_view text = TextOf(start.container);
        SetText(start.container,
                std::string(text.substr(0, start.offset)) + std::string(text.substr(end.offset)));
        return start;
    }
    const RangePartsC parts = SplitRange(start, end);
    // The content was where what is left of the child that the start point cuts through ends.
    const HtmlPointC result = parts.firstPartial ? HtmlPointC{parts.firstPartial->parent,
                                                              GetChildIndex(parts.firstPartial) + 1}
                                                 : start;
    if (parts.firstPartial) {
        DeleteStartSide(start, parts.firstPartial, removed);
    }
    UnlinkFrom(parts.from, parts.to, removed);
    if (parts.lastPartial) {
        DeleteEndSide(end, parts.lastPartial, removed);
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
