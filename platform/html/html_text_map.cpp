/*
 * Builds the rendered text of a subtree in one iterative preorder walk. Enter numbers each node,
 * reads text nodes through ReadText and opens elements; Leave adds block and cell separators once
 * an element's children are read. Each character in chars_ carries the tree points before and
 * after it and an order key. Blanks and separators wait in pending_ and are written only when real
 * text follows. GetOffset turns a tree point into an order key and binary-searches chars_, which
 * the walk appends in document order.
 */
#include "platform/html/html_text_map.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "platform/base/utf8.h"
#include "platform/html/html_names.h"

namespace platform {
namespace {

using Names = std::unordered_set<std::string_view>;

const Names& HiddenElements() {
    static const Names names = {"script", "style", "head",     "title",    "select",  "textarea",
                                "iframe", "frame", "frameset", "noframes", "template"};
    return names;
}

const Names& BlockElements() {
    static const Names names = {
        "html",       "body",    "address", "article", "aside",   "blockquote", "center",
        "dd",         "details", "dir",     "div",     "dl",      "dt",         "fieldset",
        "figcaption", "figure",  "footer",  "form",    "h1",      "h2",         "h3",
        "h4",         "h5",      "h6",      "header",  "hr",      "legend",     "li",
        "listing",    "main",    "menu",    "nav",     "ol",      "p",          "plaintext",
        "pre",        "section", "summary", "table",   "caption", "thead",      "tbody",
        "tfoot",      "tr",      "ul",      "xmp"};
    return names;
}

const Names& PreformattedElements() {
    static const Names names = {"pre", "listing", "xmp", "plaintext", "textarea"};
    return names;
}

std::string LowerName(const xmlNode* element) {
    return ToLowerAscii(reinterpret_cast<const char*>(element->name));
}

bool IsCollapsible(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

HtmlTextMapC::HtmlTextMapC(xmlNode* root) : root_(root) {
    // The root takes preorder number 0 and depth 0. Its lastPre is filled in once the walk has
    // numbered everything below it.
    nodes_[root] = {nextPre_++, 0, 0};
    // Only the root's preformatted status carries into the walk. The root itself is never hidden,
    // a block or a br, so it adds no separators of its own.
    Walk(IsElementNode(root) && PreformattedElements().count(LowerName(root)) > 0);
    nodes_[root].lastPre = nextPre_ - 1;
    // A blank or separator still waiting when the walk ends is dropped, not written.
    pending_.reset();
}

void HtmlTextMapC::Walk(bool preformatted) {
    // The nodes whose children are being read, the innermost last; the context of the children
    // read now is that of the innermost one, or the root's.
    std::vector<OpenNodeC> open;
    const OpenNodeC top{root_, 0, 0, false, preformatted};
    const OpenNodeC* context = &top;
    xmlNode* node = root_->children;
    size_t index = 0;
    while (true) {
        if (node == nullptr) {
            if (open.empty()) {
                return;
            }
            // When the children run out, the innermost open node is finished and the walk resumes
            // at its next sibling, one index further on.
            const OpenNodeC done = open.back();
            open.pop_back();
            Leave(done);
            context = open.empty() ? &top : &open.back();
            node = done.node->next;
            index = done.index + 1;
            continue;
        }
        std::optional<OpenNodeC> opened =
            Enter(node, index, context->depth + 1, context->hidden, context->preformatted);
        if (opened) {
            open.push_back(*opened);
            // context points into open, so it is reset after every push and pop: push_back may
            // reallocate, and pop_back destroys the element it pointed to.
            context = &open.back();
            node = node->children;
            index = 0;
            continue;
        }
        node = node->next;
        ++index;
    }
}

std::optional<HtmlTextMapC::OpenNodeC> HtmlTextMapC::Enter(xmlNode* node, size_t index,
                                                           uint32_t depth, bool hidden,
                                                           bool preformatted) {
    NodeInfoC& info = nodes_[node];
    info.pre = nextPre_++;
    info.depth = depth;
    if (IsTextNode(node)) {
        if (!hidden) {
            ReadText(node, preformatted);
        }
        info.lastPre = info.pre;
        return std::nullopt;
    }
    // Comments and other non-element nodes are still walked, but as hidden with element false, so
    // nothing below them gives text or separators.
    if (!IsElementNode(node)) {
        // What such a node holds gives no text. An entity reference's children are its entity's.
        if (node->type == XML_ENTITY_REF_NODE) {
            info.lastPre = info.pre;
            return std::nullopt;
        }
        return OpenNodeC{node, index, depth, true, preformatted};
    }
    std::string name = LowerName(node);
    hidden = hidden || HiddenElements().count(name) > 0;
    const bool block = !hidden && BlockElements().count(name) > 0;
    const bool cell = !hidden && (name == "td" || name == "th");
    HtmlPointC before{node->parent, index};
    HtmlPointC after{node->parent, index + 1};
    OrderKey beforeKey{info.pre, 0};
    // At br a waiting blank is dropped but a waiting separator is written first. The newline then
    // goes straight into chars_, so two br in a row give two line breaks.
    if (!hidden && name == "br") {
        if (pending_ && pending_->ch != U' ') {
            FlushPending();
        }
        pending_.reset();
        chars_.push_back({U'\n', before, after, beforeKey});
    } else if (block) {
        RequestSeparator({U'\n', before, before, beforeKey});
    }
    return OpenNodeC{
        node, index, depth, hidden, preformatted || PreformattedElements().count(name) > 0,
        true, block, cell};
}

void HtmlTextMapC::Leave(const OpenNodeC& open) {
    const uint32_t lastPre = nextPre_ - 1;
    nodes_[open.node].lastPre = lastPre;
    if (!open.element) {
        return;
    }
    // The point after this node is the point before the next one in document order, or the
    // end of the parent.
    const HtmlPointC after{open.node->parent, open.index + 1};
    // The second key is 0 when a next sibling exists, the same as the point before that sibling,
    // and minus the depth for a last child, so deeper ends sort first. E.g. a last child at depth
    // 3 gets (lastPre+1, -3), ahead of its last-child parent's (lastPre+1, -2).
    const OrderKey afterKey{lastPre + 1, open.node->next ? 0 : -static_cast<int64_t>(open.depth)};
    if (open.block) {
        RequestSeparator({U'\n', after, after, afterKey});
    } else if (open.cell) {
        RequestSeparator({U'\t', after, after, afterKey});
    }
}

void HtmlTextMapC::ReadText(xmlNode* text, bool preformatted) {
    std::string_view content =
        text->content ? reinterpret_cast<const char*>(text->content) : std::string_view();
    uint32_t pre = nodes_[text].pre;
    size_t at = 0;
    while (at < content.size()) {
        size_t start = at;
        char32_t c = ReadUtf8Char(content, &at);
        auto make = [&](char32_t ch, size_t end) {
            return CharC{ch, {text, start}, {text, end}, {pre, 1 + static_cast<int64_t>(start)}};
        };
        if (preformatted) {
            // In preformatted text a CR before an LF is skipped and a lone CR becomes LF, so
            // "a\r\nb" gives a, line break, b.
            if (c == '\r') {
                if (at < content.size() && content[at] == '\n') {
                    continue;
                }
                c = '\n';
            }
            Emit(make(c, at));
        } else if (IsCollapsible(c)) {
            while (at < content.size() && IsCollapsible(static_cast<unsigned char>(content[at]))) {
                ++at;
            }
            RequestSpace(make(U' ', at));
        } else {
            Emit(make(c, at));
        }
    }
}

void HtmlTextMapC::Emit(const CharC& c) {
    FlushPending();
    chars_.push_back(c);
}

void HtmlTextMapC::RequestSpace(const CharC& space) {
    // No blank at the start, after a line break or tab, or when something already waits, so a
    // waiting separator is never replaced by a blank.
    if (pending_ || chars_.empty() || chars_.back().ch == U'\n' || chars_.back().ch == U'\t') {
        return;
    }
    pending_ = space;
}

void HtmlTextMapC::RequestSeparator(const CharC& separator) {
    if (chars_.empty() || chars_.back().ch == U'\n' ||
        (separator.ch == U'\t' && chars_.back().ch == U'\t')) {
        pending_.reset();
        return;
    }
    // A line break replaces a waiting tab or blank, and a tab replaces a blank; e.g. a cell's tab
    // followed by its row's end leaves a single line break.
    if (pending_ && pending_->ch != U' ' && (pending_->ch == U'\n' || separator.ch == U'\t')) {
        return;  // a line break already waits, or a tab waits and another comes
    }
    pending_ = separator;
}

void HtmlTextMapC::FlushPending() {
    if (pending_) {
        chars_.push_back(*pending_);
        pending_.reset();
    }
}

std::u32string HtmlTextMapC::GetChars(size_t from, size_t to) const {
    to = std::min(to, chars_.size());
    std::u32string text;
    for (size_t i = from; i < to; ++i) {
        text.push_back(chars_[i].ch);
    }
    return text;
}

std::string HtmlTextMapC::GetUtf8(size_t from, size_t to) const {
    to = std::min(to, chars_.size());
    std::string text;
    for (size_t i = from; i < to; ++i) {
        // A line break takes two bytes here, so the three characters a, line break, b give the
        // four bytes "a\r\nb".
        if (chars_[i].ch == U'\n') {
            text += "\r\n";
        } else {
            AppendUtf8Char(chars_[i].ch, &text);
        }
    }
    return text;
}

HtmlPointC HtmlTextMapC::GetStartPoint(size_t offset) const {
    if (offset < chars_.size()) {
        return chars_[offset].before;
    }
    return {root_, CountChildren(root_)};
}

HtmlPointC HtmlTextMapC::GetEndPoint(size_t offset) const {
    if (offset > 0 && offset <= chars_.size()) {
        return chars_[offset - 1].after;
    }
    return offset == 0 ? HtmlPointC{root_, 0} : HtmlPointC{root_, CountChildren(root_)};
}

std::optional<size_t> HtmlTextMapC::GetOffset(HtmlPointC point) const {
    auto found = nodes_.find(point.container);
    if (found == nodes_.end()) {
        return std::nullopt;
    }
    OrderKey key;
    // Inside text the key uses the byte offset, as ReadText does; before a child it is that
    // child's preorder number. At a container's end the key is one past its last descendant with
    // second key minus (depth + 1), the same key that Leave gives the end of a last child of that
    // container.
    if (IsTextNode(point.container)) {
        key = {found->second.pre, 1 + static_cast<int64_t>(point.offset)};
    } else if (xmlNode* child = GetChildAt(point.container, point.offset)) {
        auto childInfo = nodes_.find(child);
        if (childInfo == nodes_.end()) {
            return std::nullopt;
        }
        key = {childInfo->second.pre, 0};
    } else {
        key = {found->second.lastPre + 1, -static_cast<int64_t>(found->second.depth) - 1};
    }
    // lower_bound stops at the first character whose key is not below the point's, so its index is
    // the count of characters before the point.
    auto at = std::lower_bound(chars_.begin(), chars_.end(), key,
                               [](const CharC& c, const OrderKey& k) { return c.key < k; });
    return static_cast<size_t>(at - chars_.begin());
}

}  // namespace platform
