/*
 * Parses a page into a libxml2 tree and serves it as a browser document. Parse decides the
 * character set, decodes the bytes itself and hands the UTF-8 text to the parser; element objects
 * are made by Wrap on first use and live as long as the document. The base address and the body's
 * text map are worked out lazily and dropped by NoteTreeChanged after each change of the tree.
 * Edits parse through ParseForEdit and count what they add against the growth limit. Nodes taken
 * out of the tree are freed at once or, when they hold element objects, kept until the destructor,
 * while live text ranges are moved over each change.
 */
#include "platform/html/html_document.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cstddef>
#include <mutex>

#include "platform/html/html_charset.h"
#include "platform/html/html_decode.h"
#include "platform/html/html_element.h"
#include "platform/html/html_form_elements.h"
#include "platform/html/html_names.h"
#include "platform/html/html_selection.h"
#include "platform/html/html_serialize.h"
#include "platform/html/html_text_map.h"
#include "platform/html/html_text_range.h"
#include "platform/html/html_tree_edit.h"
#include "platform/inet/url_combine.h"
#include "platform/inet/url_crack.h"

namespace platform {
namespace {

bool HasName(const xmlNode* node, const char* name) {
    // Only element nodes match, and the name compares without regard to case.
    return IsElementNode(node) && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

xmlNode* FindFirst(xmlNode* root, const char* name) {
    // Starts at `root` itself, so a root of that name is found first.
    for (xmlNode* node = root; node; node = NextInOrder(node, root)) {
        if (HasName(node, name)) {
            return node;
        }
    }
    return nullptr;
}

std::string AttributeOf(const xmlNode* node, const char* name) {
    // xmlGetProp gives a copy that must be freed; a missing attribute reads as empty, so callers
    // that must tell the two apart ask xmlHasProp first.
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// An address as written in an attribute, without the white space that browsers ignore:
// around it, and tabs and line breaks inside it.
std::string CleanAddress(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') {
            result.push_back(c);
        }
    }
    size_t first = result.find_first_not_of(" \f");
    size_t last = result.find_last_not_of(" \f");
    // A text of only white space gives an empty address.
    return first == std::string::npos ? std::string() : result.substr(first, last - first + 1);
}

// An address of a scheme that needs a host (http, https, ftp) that names none.
bool LacksItsHost(const std::string& address) {
    const size_t colon = address.find(':');
    // No scheme at all is not judged here.
    if (colon == std::string::npos) {
        return false;
    }
    const std::string scheme = ToLowerAscii(address.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "ftp") {
        return false;
    }
    UrlPartsC parts;
    // An address that does not crack counts as lacking its host.
    return !CrackUrl(address, UrlEscapes::kKeep, UrlPartLimitsC(), &parts) || parts.host.empty();
}

// About what an attribute with a value of `valueBytes` takes in memory.
size_t CountAttributeBytes(size_t valueBytes) {
    // An attribute node, its one text child and the value's bytes.
    return sizeof(xmlAttr) + sizeof(xmlNode) + valueBytes;
}

size_t CountAttributeBytes(const xmlAttr* attribute) {
    // An attribute without a text child counts as an empty value.
    return CountAttributeBytes(attribute->children && attribute->children->content
                                   ? xmlStrlen(attribute->children->content)
                                   : 0);
}

// About what a node and everything below it take in memory: the nodes, their attributes and
// their text.
size_t CountBytes(const xmlNode* node) {
    size_t bytes = 0;
    // Walks the subtree without recursion; each node counts its own size, its content's length
    // and, for an element, every attribute.
    for (const xmlNode* at = node; at; at = NextInOrder(const_cast<xmlNode*>(at), node)) {
        bytes += sizeof(xmlNode);
        if (at->content) {
            bytes += xmlStrlen(at->content);
        }
        if (IsElementNode(at)) {
            for (const xmlAttr* attribute = at->properties; attribute;
                 attribute = attribute->next) {
                bytes += CountAttributeBytes(attribute);
            }
        }
    }
    return bytes;
}

// A browser's page always has a root element and a body (or a frameset); a page of only
// white space or comments gets them here.
void EnsureBody(xmlDoc* doc) {
    xmlNode* root = xmlDocGetRootElement(doc);
    // A document of only comments or white space can come back without a root element.
    if (!root) {
        root = xmlNewDocNode(doc, nullptr, BAD_CAST "html", nullptr);
        xmlDocSetRootElement(doc, root);
    }
    // The search covers the whole tree, so a body or frameset anywhere keeps a new body from being
    // added.
    if (!FindFirst(root, "body") && !FindFirst(root, "frameset")) {
        LinkNodeBefore(root, nullptr, xmlNewDocNode(doc, nullptr, BAD_CAST "body", nullptr));
    }
}

}  // namespace

std::unique_ptr<HtmlDocumentC> HtmlDocumentC::Parse(std::string_view bytes, std::string address,
                                                    size_t maxNodes) {
    static std::once_flag initialized;
    // call_once makes libxml2 initialize once even when the first pages are parsed on several
    // threads.
    std::call_once(initialized, [] { xmlInitParser(); });
    std::string charset = DecideHtmlCharset(bytes);
    // The page is decoded here rather than by libxml2, which ends a page at a byte it cannot
    // decode. libxml2 makes no document of no input; an empty page is an empty body.
    const std::string text = DecodeHtmlBytes(bytes, charset);
    // An empty text comes from empty bytes or bytes that decode to nothing; it still gives a
    // document.
    const std::string_view input = text.empty() ? std::string_view("<body></body>") : text;
    HtmlParseCutsC cuts;
    xmlDoc* doc = ReadHtml(input, address.empty() ? nullptr : address.c_str(), maxNodes, &cuts);
    if (!doc) {
        return nullptr;
    }
    EnsureBody(doc);
    std::string cutReason;
    // A cut by node count wins over a work cut when both happened. With the default limit this
    // reads "it has more than 1000000 nodes".
    if (cuts.nodes) {
        cutReason = "it has more than " + std::to_string(maxNodes) + " nodes";
    } else if (cuts.depthAtWorkCut) {
        cutReason = "it has too many misplaced tags among elements nested " +
                    std::to_string(*cuts.depthAtWorkCut) + " deep";
    }
    return std::unique_ptr<HtmlDocumentC>(new HtmlDocumentC(
        doc, std::move(address), std::move(charset), std::move(cutReason), cuts.attributes));
}

HtmlDocumentC::HtmlDocumentC(_xmlDoc* doc, std::string address, std::string charset,
                             std::string cutReason, size_t attributesLeftOut)
    : doc_(doc),
      address_(std::move(address)),
      charset_(std::move(charset)),
      cutReason_(std::move(cutReason)),
      attributesLeftOut_(attributesLeftOut),
      growthLimit_(kDefaultHtmlGrowthLimit),
      selection_(std::make_unique<HtmlSelectionC>(*this)) {}

HtmlDocumentC::~HtmlDocumentC() {
    for (HtmlTextRangeC* range : ranges_) {
        // Detached ranges fail their calls instead of touching the freed tree.
        range->document_ = nullptr;
    }
    ranges_.clear();
    // The selection and element objects point into nodes, so they go before any node is freed.
    selection_.reset();
    elements_.clear();
    // A removed node that went back into a tree is freed with that tree.
    std::unordered_set<xmlNode*> roots;
    for (xmlNode* node : removed_) {
        // Only parentless removed nodes are freed; one with a parent lies in the document or
        // inside another removed root and is freed with it. The set frees a node listed twice only
        // once.
        if (!node->parent) {
            roots.insert(node);
        }
    }
    for (xmlNode* root : roots) {
        xmlFreeNode(root);
    }
    xmlFreeDoc(doc_);
}

std::string HtmlDocumentC::GetBaseAddress() const {
    // Cached until NoteTreeChanged drops it, which also covers a changed base href.
    if (!baseAddress_) {
        baseAddress_ = FindBaseAddress();
    }
    return *baseAddress_;
}

std::string HtmlDocumentC::FindBaseAddress() const {
    xmlNode* base = nullptr;
    // The first base element with an href anywhere in the tree, not only in the head.
    for (xmlNode* node = xmlDocGetRootElement(doc_); node;
         node = NextInOrder(node, xmlDocGetRootElement(doc_))) {
        if (HasName(node, "base") && xmlHasProp(node, BAD_CAST "href")) {
            base = node;
            break;
        }
    }
    std::string href = base ? CleanAddress(AttributeOf(base, "href")) : "";
    if (href.empty()) {
        return address_;
    }
    std::string resolved;
    // Without a page address, or when combining fails, the href stands as written.
    if (address_.empty() || !CombineUrl(address_, href, &resolved)) {
        resolved = href;
    }
    // A browser ignores a base that is no valid address, such as "http://" without a host.
    return LacksItsHost(resolved) ? address_ : resolved;
}

std::string HtmlDocumentC::ResolveAddress(std::string_view reference) const {
    std::string cleaned = CleanAddress(reference);
    std::string base = GetBaseAddress();
    std::string resolved;
    // An empty reference stays empty, and a page without any base address keeps the reference as
    // written.
    if (cleaned.empty() || base.empty() || !CombineUrl(base, cleaned, &resolved)) {
        return cleaned;
    }
    return resolved;
}

std::string HtmlDocumentC::GetTitle() const {
    xmlNode* root = xmlDocGetRootElement(doc_);
    xmlNode* title = root ? FindFirst(root, "title") : nullptr;
    if (!title) {
        return {};
    }
    // Gives the text of all text below the title, joined, before white space is collapsed.
    xmlChar* text = xmlNodeGetContent(title);
    std::string result = CollapseHtmlWhiteSpace(text ? reinterpret_cast<const char*>(text) : "");
    xmlFree(text);
    return result;
}

bool HtmlDocumentC::SetTitle(std::string_view title) {
    xmlNode* root = xmlDocGetRootElement(doc_);
    xmlNode* element = FindFirst(root, "title");
    if (!element) {
        // Only making a new title is refused here; setting the text of an existing one is left to
        // SetTextContent, which also refuses on a full document.
        if (!title.empty() && IsFull()) {
            return false;
        }
        xmlNode* head = FindFirst(root, "head");
        // Parse always leaves a root element (EnsureBody), so root is non-null here.
        if (!head) {
            head = xmlNewDocNode(doc_, nullptr, BAD_CAST "head", nullptr);
            LinkNodeBefore(root, root->children, head);
        }
        element = xmlNewDocNode(doc_, nullptr, BAD_CAST "title", nullptr);
        LinkNodeBefore(head, nullptr, element);
    }
    return Wrap(element)->SetTextContent(title);
}

xmlNode* HtmlDocumentC::GetBodyNode() const {
    xmlNode* root = xmlDocGetRootElement(doc_);
    if (!root) {
        return nullptr;
    }
    xmlNode* body = FindFirst(root, "body");
    // Document order makes the frameset found the outermost one.
    return body ? body : FindFirst(root, "frameset");
}

HtmlElementC* HtmlDocumentC::GetBody() {
    xmlNode* body = GetBodyNode();
    return body ? Wrap(body) : nullptr;
}

template <typename Predicate>
std::vector<HtmlElementC*> HtmlDocumentC::CollectElements(Predicate keep) {
    std::vector<HtmlElementC*> elements;
    xmlNode* root = xmlDocGetRootElement(doc_);
    for (xmlNode* node = root; node; node = NextInOrder(node, root)) {
        // Each match is wrapped, so every call makes element objects for all its matches, and they
        // stay until the document goes.
        if (IsElementNode(node) && keep(node)) {
            elements.push_back(Wrap(node));
        }
    }
    return elements;
}

std::vector<HtmlElementC*> HtmlDocumentC::GetAll() {
    return CollectElements([](const xmlNode*) { return true; });
}

std::vector<HtmlElementC*> HtmlDocumentC::GetElementsByTagName(std::string_view tag) {
    std::string name(tag);
    return CollectElements([&](const xmlNode* node) { return HasName(node, name.c_str()); });
}

std::vector<HtmlElementC*> HtmlDocumentC::GetLinks() {
    return CollectElements([](const xmlNode* node) {
        return (HasName(node, "a") || HasName(node, "area")) &&
               xmlHasProp(node, BAD_CAST "href") != nullptr;
    });
}

std::vector<HtmlElementC*> HtmlDocumentC::GetImages() {
    return CollectElements([](const xmlNode* node) { return HasName(node, "img"); });
}

std::vector<HtmlElementC*> HtmlDocumentC::GetFrames() {
    return CollectElements(
        [](const xmlNode* node) { return HasName(node, "frame") || HasName(node, "iframe"); });
}

std::vector<HtmlFormElementC*> HtmlDocumentC::GetForms() {
    std::vector<HtmlFormElementC*> forms;
    for (HtmlElementC* form :
         CollectElements([](const xmlNode* node) { return HasName(node, "form"); })) {
        // Safe to cast because Wrap makes an HtmlFormElementC for every form element.
        forms.push_back(static_cast<HtmlFormElementC*>(form));
    }
    return forms;
}

HtmlElementC* HtmlDocumentC::GetElementById(std::string_view id) {
    std::string wanted(id);
    std::vector<HtmlElementC*> found = CollectElements([&](const xmlNode* node) {
        // Walks the whole tree and keeps the first match; a node without an id never matches, even
        // for an empty `id`.
        return xmlHasProp(node, BAD_CAST "id") && AttributeOf(node, "id") == wanted;
    });
    return found.empty() ? nullptr : found.front();
}

HtmlElementC* HtmlDocumentC::FindElement(std::string_view name, size_t index) {
    std::string wanted(name);
    std::vector<HtmlElementC*> found = CollectElements([&](const xmlNode* node) {
        // An element whose id and name both match is counted once.
        return (xmlHasProp(node, BAD_CAST "id") && AttributeOf(node, "id") == wanted) ||
               (xmlHasProp(node, BAD_CAST "name") && AttributeOf(node, "name") == wanted);
    });
    return index < found.size() ? found[index] : nullptr;
}

HtmlElementC* HtmlDocumentC::CreateElement(std::string_view tag) {
    std::string name = ToLowerAscii(tag);
    // A name holding white space, angle brackets, a slash, an equals sign or a quote is rejected,
    // as is any tag on a full document.
    if (name.empty() || name.find_first_of(" \t\r\n<>/=\"'") != std::string::npos || IsFull()) {
        return nullptr;
    }
    xmlNode* node = xmlNewDocNode(doc_, nullptr, BAD_CAST name.c_str(), nullptr);
    if (!node) {
        return nullptr;
    }
    // The new node counts against the growth limit before it is kept.
    NoteAdded({node});
    HtmlElementC* element = Wrap(node);
    // Wrap must come first: KeepRemoved then sees the element object and keeps the detached node
    // in removed_ instead of freeing it. The destructor frees it unless it went into the tree.
    KeepRemoved({node});
    return element;
}

std::unique_ptr<HtmlTextRangeC> HtmlDocumentC::CreateBodyRange() {
    const HtmlTextMapC* map = GetBodyMap();
    // The range covers offsets 0 to the body text's length.
    return map ? std::make_unique<HtmlTextRangeC>(*this, 0, map->GetLength()) : nullptr;
}

std::string HtmlDocumentC::GetHtml() const {
    return SerializeHtmlNode(reinterpret_cast<xmlNode*>(doc_));
}

HtmlElementC* HtmlDocumentC::Wrap(_xmlNode* node) {
    // One element object per node; the class is chosen by tag name when the node is first wrapped.
    auto found = elements_.find(node);
    if (found != elements_.end()) {
        return found->second.get();
    }
    HtmlElementC* element;
    if (HasName(node, "form")) {
        element = new HtmlFormElementC(*this, node);
    } else if (HasName(node, "input")) {
        element = new HtmlInputElementC(*this, node);
    } else if (HasName(node, "select")) {
        element = new HtmlSelectElementC(*this, node);
    } else if (HasName(node, "option")) {
        element = new HtmlOptionElementC(*this, node);
    } else {
        element = new HtmlElementC(*this, node);
    }
    elements_.emplace(node, std::unique_ptr<HtmlElementC>(element));
    return element;
}

const HtmlTextMapC* HtmlDocumentC::GetBodyMap() {
    // Built on demand and rebuilt after KeepRemoved or NoteTreeChanged drops it.
    if (!bodyMap_) {
        if (xmlNode* body = GetBodyNode()) {
            bodyMap_ = std::make_unique<HtmlTextMapC>(body);
        }
    }
    return bodyMap_.get();
}

std::optional<size_t> HtmlDocumentC::ReplaceBetween(HtmlPointC start, HtmlPointC end,
                                                    std::string_view html) {
    // Old offsets are read from the map before the tree changes; a point outside the body gives
    // none.
    std::optional<size_t> oldStart, oldEnd;
    if (const HtmlTextMapC* map = GetBodyMap()) {
        oldStart = map->GetOffset(start);
        oldEnd = map->GetOffset(end);
    }
    std::vector<xmlNode*> removed;
    HtmlPointC at = DeleteBetween(start, end, &removed);
    const std::vector<xmlNode*> added = ParseForEdit(html);
    HtmlPointC after = InsertAt(at, added);
    KeepRemoved(removed);
    NoteTreeChanged();
    const HtmlTextMapC* map = GetBodyMap();
    // The new end is read from a fresh map of the changed tree.
    std::optional<size_t> newEnd = map ? map->GetOffset(after) : std::nullopt;
    // Ranges move only when both old points and the new end lie in the body. Example: replacing 4
    // to 8 by text ending at 12 moves offset 10 to 14, offset 6 to 4 and leaves 3 alone.
    if (oldStart && oldEnd && newEnd) {
        ShiftRanges(*oldStart, *oldEnd, *newEnd);
    }
    return newEnd;
}

bool HtmlDocumentC::ReplaceBodyText(std::vector<HtmlTextReplacementC> replacements) {
    const HtmlTextMapC* map = GetBodyMap();
    // Fullness is checked once up front; each parse is then bounded by ParseForEdit.
    if (!map || IsFull()) {
        return false;
    }
    // Sorted by start and then end; the stable sort keeps the given order of equal stretches.
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const HtmlTextReplacementC& a, const HtmlTextReplacementC& b) {
                         return a.start != b.start ? a.start < b.start : a.end < b.end;
                     });
    std::vector<HtmlTextReplacementC> kept;
    std::vector<std::pair<HtmlPointC, HtmlPointC>> points;
    for (HtmlTextReplacementC& replacement : replacements) {
        // Example: of (2,5), (4,6) and (5,5), (4,6) is left out because it starts before 5, while
        // (5,5) is kept.
        if (replacement.start > replacement.end || replacement.end > map->GetLength() ||
            (!kept.empty() && replacement.start < kept.back().end)) {
            continue;
        }
        const HtmlPointC start = map->GetStartPoint(replacement.start);
        // An empty stretch uses its start point for both ends.
        points.emplace_back(start, replacement.start == replacement.end
                                       ? start
                                       : map->GetEndPoint(replacement.end));
        kept.push_back(std::move(replacement));
    }
    // From the last to the first, so that the points read before any change stay right: each
    // change touches the tree only at and after its own start. Stretches inside one text node
    // are replaced together, in one pass over its content.
    std::vector<HtmlGapC> gaps(kept.size());
    std::vector<xmlNode*> removed;
    for (size_t i = kept.size(); i-- > 0;) {
        xmlNode* text = points[i].first.container;
        // A stretch whose two points lie in the same text node as the stretch being handled.
        const auto inText = [&](size_t j) {
            return IsTextNode(text) && points[j].first.container == text &&
                   points[j].second.container == text;
        };
        if (!inText(i)) {
            const HtmlPointC at = DeleteBetween(points[i].first, points[i].second, &removed);
            gaps[i] = InsertBefore(at, ParseForEdit(kept[i].html));
            continue;
        }
        size_t first = i;
        // Gathers the earlier stretches that lie in the same text node, so the node's content is
        // cut once for all of them.
        while (first > 0 && inText(first - 1)) {
            --first;
        }
        std::vector<HtmlTextCutC> cuts;
        for (size_t j = first; j <= i; ++j) {
            cuts.push_back(
                {points[j].first.offset, points[j].second.offset, ParseForEdit(kept[j].html)});
        }
        const std::vector<HtmlGapC> placed = ReplaceInText(text, cuts);
        std::copy(placed.begin(), placed.end(), gaps.begin() + static_cast<ptrdiff_t>(first));
        // The loop's decrement then moves to the stretch before the group.
        i = first;
    }
    KeepRemoved(removed);
    NoteTreeChanged();
    // Without live ranges the map need not be read again for their sake.
    if (!ranges_.empty()) {
        ShiftRangesOver(kept, gaps);
    }
    return true;
}

void HtmlDocumentC::ShiftRangesOver(const std::vector<HtmlTextReplacementC>& replacements,
                                    const std::vector<HtmlGapC>& gaps) {
    const HtmlTextMapC* map = GetBodyMap();
    if (!map) {
        return;
    }
    // The child index of every gap, one walk over the children of each parent.
    std::unordered_map<const xmlNode*, size_t> indexes;
    std::unordered_map<const xmlNode*, size_t> counts;
    for (const HtmlGapC& gap : gaps) {
        if (counts.count(gap.parent) == 0) {
            size_t index = 0;
            // Each parent's children are numbered once, however many gaps it holds.
            for (const xmlNode* child = gap.parent->children; child; child = child->next) {
                indexes[child] = index++;
            }
            counts[gap.parent] = index;
        }
    }
    // The change of length of each replacement, from the first on.
    std::vector<int64_t> changes(replacements.size(), 0);
    int64_t before = 0;
    for (size_t i = 0; i < replacements.size(); ++i) {
        const HtmlGapC& gap = gaps[i];
        // A gap with no next node lies at the end of its parent, whose child count is its index.
        const size_t index = gap.next ? indexes[gap.next] : counts[gap.parent];
        if (const std::optional<size_t> newEnd = map->GetOffset({gap.parent, index})) {
            // The new end, less the earlier changes and the old end. Example: (2,5) whose new
            // content ends at 4 changes by -1; then (8,10) whose new content ends at 10 changes by
            // 10 + 1 - 10 = 1. A gap outside the body leaves a change of 0.
            changes[i] =
                static_cast<int64_t>(*newEnd) - before - static_cast<int64_t>(replacements[i].end);
        }
        before += changes[i];
    }
    // From the last to the first: ShiftRanges leaves offsets below its `from` alone, so the
    // earlier old offsets still hold. With the example, offset 12 goes to 13 and back to 12.
    for (size_t i = replacements.size(); i-- > 0;) {
        const HtmlTextReplacementC& replacement = replacements[i];
        ShiftRanges(replacement.start, replacement.end,
                    static_cast<size_t>(static_cast<int64_t>(replacement.end) + changes[i]));
    }
}

void HtmlDocumentC::NoteTreeChanged() {
    bodyMap_.reset();
    baseAddress_.reset();
}

void HtmlDocumentC::KeepRemoved(const std::vector<_xmlNode*>& nodes) {
    // The text map may point into what is freed here.
    bodyMap_.reset();
    for (xmlNode* node : nodes) {
        bool holdsElement = false;
        // Stops at the first node with an element object; then the whole subtree is kept.
        for (xmlNode* at = node; at && !holdsElement; at = NextInOrder(at, node)) {
            holdsElement = elements_.count(at) != 0;
        }
        if (holdsElement) {
            removed_.push_back(node);
            continue;
        }
        // Content that the page brought with it was never counted as grown.
        grownBytes_ -= std::min(grownBytes_, CountBytes(node));
        xmlFreeNode(node);
    }
}

std::vector<xmlNode*> HtmlDocumentC::ParseForEdit(std::string_view html) {
    // Every node counts at least its own size against the limit.
    const size_t room = (growthLimit_ - std::min(grownBytes_, growthLimit_)) / sizeof(xmlNode);
    std::vector<xmlNode*> nodes =
        ParseHtmlFragment(doc_, html, std::max<size_t>(room, 1), kMaxHtmlEditLevels);
    NoteAdded(nodes);
    return nodes;
}

void HtmlDocumentC::NoteAdded(const std::vector<_xmlNode*>& nodes) {
    for (const xmlNode* node : nodes) {
        // Each node's whole subtree is counted, so nodes given here must not lie below one
        // another.
        grownBytes_ += CountBytes(node);
    }
}

bool HtmlDocumentC::NoteAttributeSet(const _xmlAttr* replaced, size_t bytes) {
    const size_t added = CountAttributeBytes(bytes);
    const size_t freed = replaced ? CountAttributeBytes(replaced) : 0;
    // Only net growth is refused on a full document. A set may take the count past the limit once,
    // after which IsFull refuses the next. Example: a 30-byte value in place of a 10-byte one adds
    // 20 bytes.
    if (added > freed) {
        if (IsFull()) {
            return false;
        }
        grownBytes_ += added - freed;
    } else {
        grownBytes_ -= std::min(grownBytes_, freed - added);
    }
    return true;
}

void HtmlDocumentC::NoteAttributeRemoved(const _xmlAttr* attribute) {
    grownBytes_ -= std::min(grownBytes_, CountAttributeBytes(attribute));
}

void HtmlDocumentC::ShiftRanges(size_t from, size_t oldEnd, size_t newEnd) {
    auto shift = [&](size_t offset) {
        // Offsets after the replaced text move by its change of length; those inside it move to
        // its start; those before it stay.
        if (offset >= oldEnd) {
            return offset - oldEnd + newEnd;
        }
        return std::min(offset, from);
    };
    for (HtmlTextRangeC* range : ranges_) {
        range->start_ = shift(range->start_);
        range->end_ = shift(range->end_);
    }
}

}  // namespace platform
