// Walking, copying and editing libxml2 HTML trees between boundary points. These work on
// libxml2's nodes directly; the document model calls them and keeps its own books.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A boundary point in a tree: in a text node, a byte offset into its content; in an element,
// the index of the child before which the point lies (the child count for its end).
struct HtmlPointC {
    xmlNode* container = nullptr;
    size_t offset = 0;
};

bool IsTextNode(const xmlNode* node);
bool IsElementNode(const xmlNode* node);
size_t CountChildren(const xmlNode* node);
// The child at `index`; null past the end.
xmlNode* GetChildAt(const xmlNode* node, size_t index);
size_t GetChildIndex(const xmlNode* node);
// How many nodes, the node itself included, lie on the way from the node up to its document (or
// to the top of the tree it is in when it is in none).
size_t GetDepth(const xmlNode* node);
// The node after `node` in document order below `root`, or null after the last one: a walk
// through a tree that starts at `root` goes down into children (not an entity reference's),
// then on to the next sibling, of the node or of its nearest ancestor below `root` that has one.
xmlNode* NextInOrder(xmlNode* node, const xmlNode* root);

// Links the unlinked `node` into `parent` before `next` (at the end when `next` is null).
// Unlike libxml2's own linking, it never merges adjacent text nodes, so it frees no node.
void LinkNodeBefore(xmlNode* parent, xmlNode* next, xmlNode* node);

// What the limits of a parse left out of a page.
struct HtmlParseCutsC {
    // The tree ends where the parser would have made more nodes than it may.
    bool nodes = false;
    // The tree ends where the parser had spent all it may on looking through the elements open
    // (HtmlParseWorkBoundC): how many were open then; none when it did not.
    std::optional<size_t> depthAtWorkCut;
    // The attributes (and stray words) of start tags past kMaxHtmlAttributes.
    size_t attributes = 0;
};

// Parses a page in UTF-8 with libxml2's HTML parser: recovering from errors, reporting none,
// fetching nothing, keeping no more than kMaxHtmlAttributes attributes of a start tag (see
// BoundHtmlAttributes). `address` (may be null) becomes the document's URL. Elements nest as deep
// as the page has them. The tree ends where the parser would make more than `maxNodes` nodes (as
// ParseNodeCountC counts them), or where it has spent kMaxHtmlParseStackWork on looking through
// the elements open (HtmlParseWorkBoundC). `cuts` (may be null) tells what was left out. Null
// when libxml2 fails.
xmlDoc* ReadHtml(std::string_view text, const char* address, size_t maxNodes, HtmlParseCutsC* cuts);

// Parses `html` (UTF-8) as the content of a body and gives its top-level nodes, copied into
// `doc` and unlinked; the caller links or frees them. What lies past `maxNodes` nodes, and what
// lies more than `maxLevels` levels deep (the top-level nodes are on the first), is left out.
std::vector<xmlNode*> ParseHtmlFragment(xmlDoc* doc, std::string_view html, size_t maxNodes,
                                        size_t maxLevels);

// The HTML of the content between two points of one tree, `start` not after `end`: elements
// that the points cut through appear with their tags around the part that lies between.
std::string SerializeBetween(HtmlPointC start, HtmlPointC end);

// Removes the content between two points of one tree, `start` not after `end`: text is cut
// out of text nodes, nodes that lie wholly between are unlinked and added to `removed` (not
// freed), elements that the points cut through stay. Gives the point where the content was.
HtmlPointC DeleteBetween(HtmlPointC start, HtmlPointC end, std::vector<xmlNode*>* removed);

// A place between the children of an element: before `next`, or at the end when it is null.
struct HtmlGapC {
    xmlNode* parent = nullptr;
    xmlNode* next = nullptr;
};

// Inserts unlinked nodes at a point, splitting a text node there, and gives the gap after the
// last of them.
HtmlGapC InsertBefore(HtmlPointC point, const std::vector<xmlNode*>& nodes);
// The same, giving the point after the last of them.
HtmlPointC InsertAt(HtmlPointC point, const std::vector<xmlNode*>& nodes);

// A stretch of a text node's content (byte offsets) and the unlinked nodes that replace it.
struct HtmlTextCutC {
    size_t from = 0;
    size_t to = 0;
    std::vector<xmlNode*> nodes;
};

// Replaces stretches of a text node's content, in ascending order and not overlapping, by
// their nodes in one pass over the content: the text node keeps the text before the first
// stretch, new text nodes hold the text between and after. Gives the gap after each
// stretch's nodes.
std::vector<HtmlGapC> ReplaceInText(xmlNode* text, const std::vector<HtmlTextCutC>& cuts);

}  // namespace platform
