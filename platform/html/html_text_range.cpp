/*
 * Keeps a text range as two character offsets into the text map of the document's body, not as
 * tree points. Each operation reads the map from the document, clamps to its current length, and
 * turns offsets into tree points only to serialize or paste. A range registers with its document
 * when built and unregisters when destroyed; every method checks document_ first. Duplicates,
 * bookmarks and the selection all copy the two offsets.
 */
#include "platform/html/html_text_range.h"

#include <algorithm>
#include <charconv>

#include "platform/base/utf8.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"
#include "platform/html/html_names.h"
#include "platform/html/html_selection.h"
#include "platform/html/html_text_map.h"
#include "platform/html/html_tree_edit.h"

namespace platform {
namespace {

constexpr std::string_view kBookmarkPrefix = "FMBM:";

// The characters of UTF-8 text, "\r\n" and a lone "\r" as one line break. Bytes that are no
// UTF-8 stand for themselves.
std::u32string DecodeSearchText(std::string_view text) {
    // E.g. "a\r\nb\rc" becomes a, line break, b, line break, c, which matches the text map's one
    // '\n' per line break.
    std::u32string chars;
    size_t at = 0;
    while (at < text.size()) {
        char32_t code = ReadUtf8Char(text, &at);
        if (code == '\r') {
            if (at < text.size() && text[at] == '\n') {
                continue;
            }
            code = '\n';
        }
        chars.push_back(code);
    }
    return chars;
}

std::u32string Fold(std::u32string text) {
    std::transform(text.begin(), text.end(), text.begin(), FoldCase);
    return text;
}

// own selects the first end named in `how` (this range's), !own the second (the other range's);
// e.g. kEndToStart takes this range's end and the other's start.
bool IsStartPoint(HtmlEndPoints how, bool own) {
    switch (how) {
        case HtmlEndPoints::kStartToStart:
            return true;
        case HtmlEndPoints::kStartToEnd:
            return own;
        case HtmlEndPoints::kEndToStart:
            return !own;
        case HtmlEndPoints::kEndToEnd:
            return false;
    }
    return false;
}

}  // namespace

HtmlTextRangeC::HtmlTextRangeC(HtmlDocumentC& document, size_t start, size_t end)
    : document_(&document), start_(std::min(start, end)), end_(end) {
    document.AddRange(this);
}

HtmlTextRangeC::~HtmlTextRangeC() {
    if (document_) {
        document_->RemoveRange(this);
    }
}

std::unique_ptr<HtmlTextRangeC> HtmlTextRangeC::Duplicate() const {
    return document_ ? std::make_unique<HtmlTextRangeC>(*document_, start_, end_) : nullptr;
}

// The text may have shrunk since the offsets were set. Clamp pulls both offsets into [0, length]
// with start <= end and returns the length, or 0 without a map.
size_t HtmlTextRangeC::Clamp() {
    const HtmlTextMapC* map = document_ ? document_->GetBodyMap() : nullptr;
    size_t length = map ? map->GetLength() : 0;
    end_ = std::min(end_, length);
    start_ = std::min(start_, end_);
    return length;
}

size_t HtmlTextRangeC::GetEndPoint(HtmlEndPoints how, bool own) const {
    return IsStartPoint(how, own) ? start_ : end_;
}

void HtmlTextRangeC::Collapse(bool toStart) {
    Clamp();
    if (toStart) {
        end_ = start_;
    } else {
        start_ = end_;
    }
}

int HtmlTextRangeC::MoveStart(HtmlTextUnit unit, int count) {
    size_t length = Clamp();
    size_t target = start_;
    if (unit == HtmlTextUnit::kTextEdit) {
        // kTextEdit moves to the end of the text for any positive count and to 0 for any negative
        // one, and reports 1, -1 or 0. Other units move count characters, clamped; e.g. start 2
        // with count -5 lands on 0 and returns -2. The negation goes through int64_t, so INT_MIN
        // does not overflow.
        target = count > 0 ? length : count < 0 ? 0 : start_;
    } else if (count < 0) {
        target = start_ - std::min(start_, static_cast<size_t>(-static_cast<int64_t>(count)));
    } else {
        target = std::min(length, start_ + static_cast<size_t>(count));
    }
    int moved = unit == HtmlTextUnit::kTextEdit
                    ? (target == start_ ? 0
                       : count > 0      ? 1
                                        : -1)
                    : static_cast<int>(static_cast<int64_t>(target) - static_cast<int64_t>(start_));
    start_ = target;
    // Moving the start past the end drags the end along, so the range collapses instead of turning
    // round.
    end_ = std::max(end_, start_);
    return moved;
}

int HtmlTextRangeC::MoveEnd(HtmlTextUnit unit, int count) {
    size_t length = Clamp();
    size_t target = end_;
    if (unit == HtmlTextUnit::kTextEdit) {
        target = count > 0 ? length : count < 0 ? 0 : end_;
    } else if (count < 0) {
        target = end_ - std::min(end_, static_cast<size_t>(-static_cast<int64_t>(count)));
    } else {
        target = std::min(length, end_ + static_cast<size_t>(count));
    }
    int moved = unit == HtmlTextUnit::kTextEdit
                    ? (target == end_ ? 0
                       : count > 0    ? 1
                                      : -1)
                    : static_cast<int>(static_cast<int64_t>(target) - static_cast<int64_t>(end_));
    end_ = target;
    // Moving the end before the start drags the start along.
    start_ = std::min(start_, end_);
    return moved;
}

bool HtmlTextRangeC::SetEndPoint(HtmlEndPoints how, const HtmlTextRangeC& other) {
    if (!document_ || other.document_ != document_) {
        return false;
    }
    size_t length = Clamp();
    // The other range's end is picked with own = false, so kStartToEnd sets this start to the
    // other range's end.
    size_t target = std::min(length, other.GetEndPoint(how, false));
    if (IsStartPoint(how, true)) {
        start_ = target;
        end_ = std::max(end_, start_);
    } else {
        end_ = target;
        start_ = std::min(start_, end_);
    }
    return true;
}

bool HtmlTextRangeC::CompareEndPoints(HtmlEndPoints how, const HtmlTextRangeC& other,
                                      int* result) const {
    if (!document_ || other.document_ != document_) {
        return false;
    }
    const HtmlTextMapC* map = document_->GetBodyMap();
    size_t length = map ? map->GetLength() : 0;
    // Both offsets are capped at the length without changing either range, so an offset past the
    // text compares equal to its end.
    size_t own = std::min(length, GetEndPoint(how, true));
    size_t theirs = std::min(length, other.GetEndPoint(how, false));
    *result = own < theirs ? -1 : own > theirs ? 1 : 0;
    return true;
}

bool HtmlTextRangeC::MoveToElementText(const HtmlElementC& element) {
    if (!document_ || &element.GetDocument() != document_) {
        return false;
    }
    const HtmlTextMapC* map = document_->GetBodyMap();
    if (!map) {
        return false;
    }
    // The element's text runs from the point before its first child to its end point; GetOffset
    // fails for an element outside the body's subtree.
    std::optional<size_t> start = map->GetOffset({element.node_, 0});
    std::optional<size_t> end = map->GetOffset({element.node_, CountChildren(element.node_)});
    if (!start || !end) {
        return false;
    }
    start_ = *start;
    end_ = *end;
    return true;
}

bool HtmlTextRangeC::FindText(std::string_view text, int count, int flags) {
    std::u32string needle = DecodeSearchText(text);
    if (!document_ || needle.empty()) {
        return false;
    }
    size_t length = Clamp();
    // The size of count caps how many characters are searched, and 0 means no cap; a negative
    // count also searches backwards.
    size_t limit =
        count < 0 ? static_cast<size_t>(-static_cast<int64_t>(count)) : static_cast<size_t>(count);
    bool backwards = count < 0 || (flags & kFindBackwards) != 0;
    bool collapsed = start_ == end_;
    size_t from, to;
    // A collapsed range searches forward from it to the end of the text, or backwards from the
    // text's start up to it; a non-empty range searches only inside itself. E.g. backwards,
    // collapsed at 50, count -10: offsets 40 to 50.
    if (backwards) {
        to = end_;
        from = collapsed ? 0 : start_;
        if (limit > 0 && to > limit) {
            from = std::max(from, to - limit);
        }
    } else {
        from = start_;
        to = collapsed ? length : end_;
        if (limit > 0) {
            to = std::min(to, from + limit);
        }
    }
    std::u32string haystack = document_->GetBodyMap()->GetChars(from, to);
    // FoldCase maps each character to a single character, so the folded offsets still match the
    // map's offsets.
    if ((flags & kFindMatchCase) == 0) {
        haystack = Fold(std::move(haystack));
        needle = Fold(std::move(needle));
    }
    size_t found = backwards ? haystack.rfind(needle) : haystack.find(needle);
    if (found == std::u32string::npos) {
        return false;
    }
    // found counts from `from`, and the range becomes exactly the match.
    start_ = from + found;
    end_ = start_ + needle.size();
    return true;
}

std::string HtmlTextRangeC::GetText() const {
    const HtmlTextMapC* map = document_ ? document_->GetBodyMap() : nullptr;
    return map ? map->GetUtf8(std::min(start_, end_), end_) : std::string();
}

std::string HtmlTextRangeC::GetHtmlText() const {
    const HtmlTextMapC* map = document_ ? document_->GetBodyMap() : nullptr;
    size_t end = map ? std::min(end_, map->GetLength()) : 0;
    if (start_ >= end) {
        return {};
    }
    return SerializeBetween(map->GetStartPoint(start_), map->GetEndPoint(end));
}

bool HtmlTextRangeC::PasteHtml(std::string_view html) {
    if (!document_ || document_->IsFull() || !document_->GetBodyMap()) {
        return false;
    }
    Clamp();
    const HtmlTextMapC* map = document_->GetBodyMap();
    HtmlPointC start = map->GetStartPoint(start_);
    // A collapsed range pastes at a single point. Afterwards the range collapses at the offset
    // that ReplaceBetween gives, or at its old start when it gives none.
    HtmlPointC end = start_ == end_ ? start : map->GetEndPoint(end_);
    std::optional<size_t> after = document_->ReplaceBetween(start, end, html);
    start_ = end_ = after.value_or(start_);
    return true;
}

std::string HtmlTextRangeC::GetBookmark() const {
    return std::string(kBookmarkPrefix) + std::to_string(start_) + ":" + std::to_string(end_);
}

bool HtmlTextRangeC::MoveToBookmark(std::string_view bookmark) {
    if (!document_ || !bookmark.starts_with(kBookmarkPrefix)) {
        return false;
    }
    bookmark.remove_prefix(kBookmarkPrefix.size());
    size_t start = 0, end = 0;
    const char* last = bookmark.data() + bookmark.size();
    auto [afterStart, startError] = std::from_chars(bookmark.data(), last, start);
    // from_chars reads digits only, so a sign or stray text fails, as does a start above the end.
    // The offsets are clamped afterwards, so a bookmark taken from longer text still loads.
    if (startError != std::errc() || afterStart == last || *afterStart != ':') {
        return false;
    }
    auto [afterEnd, endError] = std::from_chars(afterStart + 1, last, end);
    if (endError != std::errc() || afterEnd != last || start > end) {
        return false;
    }
    start_ = start;
    end_ = end;
    Clamp();
    return true;
}

void HtmlTextRangeC::Select() {
    if (document_) {
        // The selection gets its own copy, so later moves of this range leave it as it is.
        document_->GetSelection().range_ = Duplicate();
    }
}

}  // namespace platform
