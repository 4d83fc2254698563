// A text range over the body of an HTML document, as the browser's text range offers it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class HtmlDocumentC;
class HtmlElementC;

enum class HtmlTextUnit {
    kCharacter,  // one character of the body's text; a line break counts as one
    kTextEdit,   // the whole text: moving by it goes to the text's start or end
};

// Which end points `SetEndPoint` and `CompareEndPoints` take: this range's end first, then
// the other range's.
enum class HtmlEndPoints { kStartToStart, kStartToEnd, kEndToStart, kEndToEnd };

// Position model: the start and end of a range are offsets into the body's text as
// HtmlTextMapC reads it (characters, a line break counting as one). The document keeps the
// offsets of every live range right across its own edits of the body's text: text that
// `PasteHtml` or `HtmlElementC::SetInnerHtml` replaces moves the end points behind it by the
// change of length, and end points inside it to its start. After `PasteHtml` the pasting
// range is collapsed just after the new content, so that a search forward goes on behind
// it; a bookmark taken before the paste still starts where the replaced text started.
// Every operation first clamps the offsets to the text's length.
class HtmlTextRangeC {
public:
    // `FindText` flags, as the browser numbers them.
    static constexpr int kFindBackwards = 1;
    static constexpr int kFindMatchCase = 4;

    // Use HtmlDocumentC::CreateBodyRange.
    HtmlTextRangeC(HtmlDocumentC& document, size_t start, size_t end);
    ~HtmlTextRangeC();
    HtmlTextRangeC(const HtmlTextRangeC&) = delete;
    HtmlTextRangeC& operator=(const HtmlTextRangeC&) = delete;

    std::unique_ptr<HtmlTextRangeC> Duplicate() const;
    // False once the document is gone.
    bool IsValid() const { return document_ != nullptr; }
    // The offsets of the start and the end in the body's text, as the range holds them.
    size_t GetStart() const { return start_; }
    size_t GetEnd() const { return end_; }

    // Collapses the range to its start (`toStart`) or its end.
    void Collapse(bool toStart);
    // Move one end point by `count` units (negative: backwards), not past the text's ends;
    // the other end point follows when they would cross. Give the number of units moved.
    int MoveStart(HtmlTextUnit unit, int count);
    int MoveEnd(HtmlTextUnit unit, int count);
    // Sets this range's end point to the other range's end point (`how`: this one's, then the
    // other's); the other end point follows when they would cross. False for a range of
    // another document.
    bool SetEndPoint(HtmlEndPoints how, const HtmlTextRangeC& other);
    // Compares this range's end point with the other's (`how`), -1, 0 or 1 in `result`.
    // False for a range of another document.
    bool CompareEndPoints(HtmlEndPoints how, const HtmlTextRangeC& other, int* result) const;
    // Makes the range cover the text of the element. False when the element lies outside
    // the body or belongs to another document.
    bool MoveToElementText(const HtmlElementC& element);

    // Finds `text` and on success makes the range cover it; on failure the range stays.
    // Forward (the default) the search runs from the range's start, backwards (a negative
    // `count` or kFindBackwards) it runs from the range's end and finds the last occurrence.
    // It stays within the range's bounds, or runs to the text's end (start) when the range is
    // collapsed, and covers at most |count| characters (0: no limit). Case-insensitive unless
    // kFindMatchCase; "\r\n" in `text` is one line break.
    bool FindText(std::string_view text, int count = 0, int flags = 0);

    // The text of the range, lines ending in "\r\n".
    std::string GetText() const;
    // The HTML of the range: elements that its ends cut through appear with their tags
    // around the part inside.
    std::string GetHtmlText() const;
    // Replaces the content of the range by `html` parsed as a fragment and collapses the
    // range after it. False once the document is gone, when it has no body and when it is full.
    bool PasteHtml(std::string_view html);

    // An opaque text that `MoveToBookmark` turns back into this range's extent.
    std::string GetBookmark() const;
    // False for a text that is no bookmark.
    bool MoveToBookmark(std::string_view bookmark);

    // Makes this range the document's selection.
    void Select();

private:
    friend class HtmlDocumentC;

    // The length of the body's text; clamps the offsets to it.
    size_t Clamp();
    size_t GetEndPoint(HtmlEndPoints how, bool first) const;

    HtmlDocumentC* document_;
    size_t start_;
    size_t end_;
};

}  // namespace platform
