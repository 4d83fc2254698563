// The text of a subtree as the browser shows it, with a map between its characters and the
// points of the tree they come from. innerText and text ranges both read a subtree this way.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/html/html_tree_edit.h"

namespace platform {

// The text follows the browser's rendering rules: scripts, styles, the head, form controls
// with a value of their own (select, textarea) and frames give no text; a run of white space
// in ordinary text is one blank, and none at the start or end of a line; text in pre, xmp,
// listing and plaintext stays as it is; a block element stands on lines of its own; br is a
// line break; table cells are separated by a tab. Line breaks are the one character '\n' here
// (a text offset counts one per line break) and "\r\n" in the UTF-8 text given out.
class HtmlTextMapC {
public:
    // Reads the content of `root` as it is now; the map goes stale with any change of the tree.
    explicit HtmlTextMapC(xmlNode* root);

    size_t GetLength() const { return chars_.size(); }
    // The characters from `from` to `to` (offsets, clamped to the text).
    std::u32string GetChars(size_t from, size_t to) const;
    // The characters from `from` to `to` in UTF-8, line breaks as "\r\n".
    std::string GetUtf8(size_t from, size_t to) const;

    // The tree point just before the character at `offset` (the root's end past the text).
    HtmlPointC GetStartPoint(size_t offset) const;
    // The tree point just after the character before `offset` (the root's start at 0).
    HtmlPointC GetEndPoint(size_t offset) const;
    // The number of characters that lie before `point`; none when the point is outside the
    // root's subtree.
    std::optional<size_t> GetOffset(HtmlPointC point) const;

private:
    // Document order of points: a node's preorder number, then a second key that puts a text
    // node's byte offsets after the point before it and the ends of elements (deeper first)
    // before the point before the next node.
    using OrderKey = std::pair<uint32_t, int64_t>;

    struct NodeInfoC {
        uint32_t pre = 0;
        uint32_t lastPre = 0;
        uint32_t depth = 0;
    };

    struct CharC {
        char32_t ch = 0;
        HtmlPointC before;
        HtmlPointC after;
        OrderKey key;
    };

    // A node whose children the walk reads: the context they are read in, and what is left to
    // do once they are read.
    struct OpenNodeC {
        xmlNode* node = nullptr;
        size_t index = 0;  // among its parent's children
        uint32_t depth = 0;
        bool hidden = false;        // its children give no text
        bool preformatted = false;  // its children's text stays as it is
        bool element = false;
        bool block = false;
        bool cell = false;
    };

    // Reads everything below the root, in document order and without recursion.
    void Walk(bool preformatted);
    // Reads a node at `depth`, read in the context given; gives what to keep while its children
    // are read, none for a node whose children are not read (text).
    std::optional<OpenNodeC> Enter(xmlNode* node, size_t index, uint32_t depth, bool hidden,
                                   bool preformatted);
    // Ends a node once its children are read.
    void Leave(const OpenNodeC& open);
    void ReadText(xmlNode* text, bool preformatted);
    void Emit(const CharC& c);
    void RequestSpace(const CharC& space);
    void RequestSeparator(const CharC& separator);
    void FlushPending();

    xmlNode* root_;
    std::unordered_map<const xmlNode*, NodeInfoC> nodes_;
    std::vector<CharC> chars_;
    std::optional<CharC> pending_;  // a blank or separator that waits for following text
    uint32_t nextPre_ = 0;
};

}  // namespace platform
