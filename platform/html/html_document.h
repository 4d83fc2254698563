// The browser's HTML document: a page parsed with libxml2's HTML parser, with its elements,
// collections, text ranges and selection.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/html/html_selection.h"
#include "platform/html/html_text_range.h"

struct _xmlAttr;
struct _xmlDoc;
struct _xmlNode;

namespace platform {

class HtmlElementC;
class HtmlFormElementC;
class HtmlTextMapC;
struct HtmlGapC;
struct HtmlPointC;

// What edits may add to a document unless it is given another growth limit.
inline constexpr size_t kDefaultHtmlGrowthLimit = size_t{64} << 20;
// The most nodes that a page's parse makes (see ParseNodeCountC): a page of that many links takes
// a few hundred megabytes already; what lies past them is left out.
inline constexpr size_t kMaxHtmlPageNodes = 1000000;

// How many levels the content that one edit adds takes at most, its top-level nodes on the
// first (what lies deeper is left out): libxml2 copies a parsed fragment into the document by
// recursion. The tree itself nests as deep as its page and its edits make it, up to what its
// bounds on nodes and growth allow: every walk through it goes without recursion.
inline constexpr size_t kMaxHtmlEditLevels = 512;

// A stretch of the body's text, by its offsets (as text ranges count them), and the HTML that
// takes its place.
struct HtmlTextReplacementC {
    size_t start = 0;
    size_t end = 0;
    std::string html;
};

// Ownership: the document owns every element object it hands out. An element stays valid as
// long as the document lives, also after it has been taken out of the tree (by setting an
// innerHTML, pasting into a range or removing an option); it is then detached. Content taken
// out of the tree that holds no element handed out is freed at once. Text ranges are owned by
// whoever asked for them; a range that outlives its document fails every call. A document and
// everything it hands out belong to one thread at a time.
//
// Growth: what edits add to the document (set inner HTML, pasted HTML, replaced text, new
// elements, attribute values and text set), less what they free, is counted against a growth
// limit; once edits have added that much, the edits that add content are refused (see IsFull),
// so that script cannot fill the memory by editing a page.
class HtmlDocumentC {
public:
    // Parses a page. `address` is the page's own address, against which its links resolve
    // (empty: links keep the text they have). Scripts never run and nothing is fetched.
    // The bytes are decoded as `DecideHtmlCharset` says. The tree ends after `maxNodes` nodes.
    // Null only when libxml2 fails.
    static std::unique_ptr<HtmlDocumentC> Parse(std::string_view bytes, std::string address,
                                                size_t maxNodes = kMaxHtmlPageNodes);

    ~HtmlDocumentC();
    HtmlDocumentC(const HtmlDocumentC&) = delete;
    HtmlDocumentC& operator=(const HtmlDocumentC&) = delete;

    const std::string& GetAddress() const { return address_; }
    // The address that links resolve against: the href of the first base element that has
    // one (itself resolved against the page's address), else the page's address. A base that
    // comes out as an http, https or ftp address without a host is ignored, as browsers do.
    std::string GetBaseAddress() const;
    // The character set the page was read in.
    const std::string& GetCharset() const { return charset_; }
    // Whether the tree ends early: the page had more nodes than its parse could make, or so
    // many misplaced tags among deeply nested elements that reading them took all the work its
    // parse may spend on them.
    bool IsCut() const { return !cutReason_.empty(); }
    // Why the tree ends early ("it has more than 1000000 nodes"); empty when it does not.
    const std::string& GetCutReason() const { return cutReason_; }
    // How many attributes of the page's start tags past kMaxHtmlAttributes (with the stray
    // words between them) were left out.
    size_t GetAttributesLeftOut() const { return attributesLeftOut_; }

    // The text of the first title element, white space collapsed; empty without one.
    std::string GetTitle() const;
    // Sets the title's text, making a title element in the head when there is none. False,
    // changing nothing, when that would add to a document that is full.
    bool SetTitle(std::string_view title);

    // The body element; for a frameset page the outermost frameset; null without either.
    HtmlElementC* GetBody();

    // Every element of the tree in document order (the `all` collection).
    std::vector<HtmlElementC*> GetAll();
    // The elements of a tag name (any case) in document order.
    std::vector<HtmlElementC*> GetElementsByTagName(std::string_view tag);
    // Anchors and areas that have an href attribute (the `links` collection).
    std::vector<HtmlElementC*> GetLinks();
    std::vector<HtmlElementC*> GetImages();
    // Frame and iframe elements.
    std::vector<HtmlElementC*> GetFrames();
    std::vector<HtmlFormElementC*> GetForms();

    // The first element whose id is `id` (exact case); null when there is none.
    HtmlElementC* GetElementById(std::string_view id);
    // `all.item(name, index)`: among the elements whose id or name is `name` (exact case), in
    // document order, the one at `index`; null when there are not that many.
    HtmlElementC* FindElement(std::string_view name, size_t index = 0);

    // A new element of the tag (lower-cased), not yet in the tree; null for a bad tag name and
    // when the document is full.
    HtmlElementC* CreateElement(std::string_view tag);

    // A text range over the whole text of the body; null without a body.
    std::unique_ptr<HtmlTextRangeC> CreateBodyRange();
    // Replaces stretches of the body's text, all given by their offsets in the text as it is
    // now, as pasting into a range over each would, from the last to the first; but the text is
    // read once, so the cost grows with the text and the number of stretches, not with their
    // product. Stretches that overlap one before them or lie outside the text are left out.
    // Live ranges move as they would over the pastes. False without a body and when the
    // document is full.
    bool ReplaceBodyText(std::vector<HtmlTextReplacementC> replacements);
    HtmlSelectionC& GetSelection() { return *selection_; }

    // The growth limit in bytes (by default kDefaultHtmlGrowthLimit).
    void SetGrowthLimit(size_t bytes) { growthLimit_ = bytes; }
    size_t GetGrowthLimit() const { return growthLimit_; }
    // Whether edits have added as much as the growth limit allows.
    bool IsFull() const { return grownBytes_ >= growthLimit_; }

    // The whole document as HTML text in UTF-8. Meta elements stay as they are, also when
    // they name another character set.
    std::string GetHtml() const;

private:
    friend class HtmlElementC;
    friend class HtmlTextRangeC;

    HtmlDocumentC(_xmlDoc* doc, std::string address, std::string charset, std::string cutReason,
                  size_t attributesLeftOut);

    // The element object of a node of this document, made on first use.
    HtmlElementC* Wrap(_xmlNode* node);
    template <typename Predicate>
    std::vector<HtmlElementC*> CollectElements(Predicate keep);

    // An address written in an attribute, resolved against the base address; as written
    // (white space dropped) when it cannot be resolved, empty when it is empty.
    std::string ResolveAddress(std::string_view reference) const;
    std::string FindBaseAddress() const;
    _xmlNode* GetBodyNode() const;
    // The text map of the body, read again after every change of the tree; null without body.
    const HtmlTextMapC* GetBodyMap();
    // Replaces the content between two points of the tree by `html` parsed as a fragment.
    // Gives the offset in the body's text just after the new content, none when it lies
    // outside the body.
    std::optional<size_t> ReplaceBetween(HtmlPointC start, HtmlPointC end, std::string_view html);
    // Every change of the tree, and of a base element's href, goes through here: it drops
    // what the document keeps worked out (the body's text map, the base address).
    void NoteTreeChanged();
    // Takes nodes that were taken out of the tree: those that hold an element object (or have
    // one below them) are kept until the document goes, so that their element objects stay
    // valid; the others are freed.
    void KeepRemoved(const std::vector<_xmlNode*>& nodes);
    // Counts nodes that an edit added against the growth limit.
    void NoteAdded(const std::vector<_xmlNode*>& nodes);
    // Counts an attribute value of `bytes` set in place of `replaced` (null for a new attribute)
    // against the growth limit; false, counting nothing, when it adds to a full document.
    bool NoteAttributeSet(const _xmlAttr* replaced, size_t bytes);
    void NoteAttributeRemoved(const _xmlAttr* attribute);
    // Parses HTML for an edit, no more of it than the growth limit leaves room for, and no more
    // than kMaxHtmlEditLevels levels of it.
    std::vector<_xmlNode*> ParseForEdit(std::string_view html);
    // Moves the live ranges after a change of the body's text that replaced the text from
    // `from` to `oldEnd` by text that now ends at `newEnd`. Ranges inside the replaced text
    // move to its start.
    void ShiftRanges(size_t from, size_t oldEnd, size_t newEnd);
    // Moves the live ranges over replacements of the body's text (in ascending order) whose new
    // content ends before the gaps.
    void ShiftRangesOver(const std::vector<HtmlTextReplacementC>& replacements,
                         const std::vector<HtmlGapC>& gaps);
    void AddRange(HtmlTextRangeC* range) { ranges_.insert(range); }
    void RemoveRange(HtmlTextRangeC* range) { ranges_.erase(range); }

    _xmlDoc* doc_;
    std::string address_;
    std::string charset_;
    std::string cutReason_;
    size_t attributesLeftOut_;
    std::unordered_map<const _xmlNode*, std::unique_ptr<HtmlElementC>> elements_;
    std::vector<_xmlNode*> removed_;
    size_t growthLimit_;
    size_t grownBytes_ = 0;
    std::unique_ptr<HtmlTextMapC> bodyMap_;
    mutable std::optional<std::string> baseAddress_;
    std::unordered_set<HtmlTextRangeC*> ranges_;
    std::unique_ptr<HtmlSelectionC> selection_;
};

}  // namespace platform
