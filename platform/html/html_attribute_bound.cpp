#include "platform/html/html_attribute_bound.h"

#include <cstring>

namespace platform {
namespace {

// The parser reads a tag or attribute name of at most this many characters at once; the rest of a
// longer name is read as what follows it.
constexpr size_t kNameLength = 100;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first character of a tag or attribute name.
bool IsNameStart(char c) {
    return IsAsciiLetter(c) || c == '_' || c == ':' || c == '.';
}

bool IsNameChar(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '-' || c == '_' ||
           c == '.';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The elements whose content the parser reads as plain text up to their own end tag.
enum class RawText { kNone, kScript, kStyle };

const char* NameOf(RawText raw) {
    return raw == RawText::kScript ? "script" : "style";
}

class AttributeBoundScanC {
public:
    AttributeBoundScanC(std::string_view text, size_t maxAttributes)
        : text_(text), maxAttributes_(maxAttributes) {}

    HtmlBoundTextC Run() {
        ReadPrologue();
        while (at_ < text_.size()) {
            ReadContent();
        }
        if (out_) {
            out_->append(text_.substr(copied_));
        }
        return {std::move(out_), leftOut_};
    }

private:
    // The character at `i`; past the end, NUL, as the parser sees it.
    char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    bool StartsWith(size_t i, const char* prefix) const {
        for (size_t k = 0; prefix[k] != '\0'; ++k) {
            if (At(i + k) != prefix[k]) {
                return false;
            }
        }
        return true;
    }

    // "/>", which ends an empty element's tag.
    bool IsEmptyTagEnd(size_t i) const { return At(i) == '/' && At(i + 1) == '>'; }

    bool StartsWithCaseless(size_t i, const char* prefix) const {
        for (size_t k = 0; prefix[k] != '\0'; ++k) {
            if (Lower(At(i + k)) != prefix[k]) {
                return false;
            }
        }
        return true;
    }

    size_t SkipBlanks(size_t i) const {
        while (IsBlank(At(i))) {
            ++i;
        }
        return i;
    }

    // The end of a tag or attribute name that starts at `i` (as far as the parser reads at once).
    size_t NameEnd(size_t i) const {
        const size_t limit = i + kNameLength;
        while (i < limit && IsNameChar(At(i))) {
            ++i;
        }
        return i;
    }

    // The end of the run of ASCII characters of an XML name that starts at `i`.
    size_t XmlNameRunEnd(size_t i) const {
        while (IsNameChar(At(i))) {
            ++i;
        }
        return i;
    }

    // The position after the first `c` at or after `i`; the end when there is none.
    size_t After(size_t i, char c) const {
        const size_t found = text_.find(c, i);
        return found == std::string_view::npos ? text_.size() : found + 1;
    }

    void Leave(size_t from, size_t to) {
        Copy(from);
        copied_ = to;
    }

    // Makes the character at `i` a space.
    void Blank(size_t i) {
        Copy(i);
        out_->push_back(' ');
        copied_ = i + 1;
    }

    void Copy(size_t upTo) {
        if (!out_) {
            out_.emplace();
            out_->reserve(text_.size());
        }
        out_->append(text_.substr(copied_, upTo - copied_));
    }

    // Comments, processing instructions and a doctype before the document's first element, as
    // the parser reads them before its content, after a byte-order mark that it skips.
    void ReadPrologue() {
        if (text_.size() >= 4 && StartsWith(0, "\xEF\xBB\xBF")) {
            at_ = 3;
        }
        ReadMiscellany();
        if (IsDoctype(at_)) {
            at_ = ReadDoctype(at_);
        }
        ReadMiscellany();
    }

    void ReadMiscellany() {
        at_ = SkipBlanks(at_);
        while (IsComment(at_) || IsProcessingInstruction(at_)) {
            if (IsComment(at_)) {
                at_ = ReadComment(at_);
            }
            if (IsProcessingInstruction(at_)) {
                at_ = ReadProcessingInstruction(at_);
            }
            at_ = SkipBlanks(at_);
        }
    }

    bool IsComment(size_t i) const { return StartsWith(i, "<!--"); }
    bool IsProcessingInstruction(size_t i) const { return StartsWith(i, "<?"); }
    bool IsDoctype(size_t i) const {
        return StartsWith(i, "<!") && StartsWithCaseless(i + 2, "doctype");
    }

    // One step of the parser's content loop.
    void ReadContent() {
        if (StartsWith(at_, "</")) {
            if (raw_ == RawText::kNone || IsOwnEndTag(at_)) {
                raw_ = RawText::kNone;
                at_ = ReadEndTag(at_);
                return;
            }
            if (IsNameStart(At(at_ + 2))) {
                // Whether this end tag closes the script or style element depends on the
                // elements open around it: it becomes text of the element.
                Blank(at_ + 1);
                at_ = ReadRawText(at_ + 1);
                return;
            }
            // No name: the parser drops the "</".
            at_ += 2;
            return;
        }
        if (raw_ != RawText::kNone) {
            if (At(at_) == '<' && ClosesRawText(at_ + 1)) {
                raw_ = RawText::kNone;
                return;
            }
            at_ = ReadRawText(at_);
            return;
        }
        if (IsDoctype(at_)) {
            at_ = ReadDoctype(at_);
            // The parser goes on with the rest of its step, which reads no end tag and no
            // doctype.
            if (at_ < text_.size()) {
                ReadMarkup(at_);
            }
            return;
        }
        ReadMarkup(at_);
    }

    // What the content loop reads at `i` outside script and style content, from a comment on.
    void ReadMarkup(size_t i) {
        if (IsComment(i)) {
            at_ = ReadComment(i);
        } else if (IsProcessingInstruction(i)) {
            at_ = ReadProcessingInstruction(i);
        } else if (At(i) == '<' && IsAsciiLetter(At(i + 1))) {
            at_ = ReadStartTag(i);
        } else if (At(i) == '<') {
            at_ = i + 1;
        } else {
            // Text and references, up to the next "<".
            const size_t next = text_.find('<', i + 1);
            at_ = next == std::string_view::npos ? text_.size() : next;
        }
    }

    // Whether the end tag at `i` is that of the open script or style element: the parser's
    // reading of its name is exactly the element's name.
    bool IsOwnEndTag(size_t i) const {
        const char* name = NameOf(raw_);
        const size_t length = std::strlen(name);
        return StartsWithCaseless(i + 2, name) && !IsNameChar(At(i + 2 + length));
    }

    // Whether a start tag whose name starts at `i` closes the open script or style element
    // before the parser reads its content: the parser looks ahead at the name with its own
    // rules ("." ends it).
    bool ClosesRawText(size_t i) const {
        if (!IsAsciiLetter(At(i)) && At(i) != '_' && At(i) != ':') {
            return false;
        }
        size_t end = i;
        while (end < i + kNameLength && IsNameChar(At(end)) && At(end) != '.') {
            ++end;
        }
        const auto is = [&](const char* name) {
            return end - i == std::strlen(name) && StartsWithCaseless(i, name);
        };
        return raw_ == RawText::kScript ? is("noscript") : is("body") || is("frameset");
    }

    // The content of a script or style element from `i` up to the next "</" that the parser
    // stops at: one followed by the element's name, in any case.
    size_t ReadRawText(size_t i) const {
        const char* name = NameOf(raw_);
        for (size_t found = text_.find("</", i); found != std::string_view::npos;
             found = text_.find("</", found + 1)) {
            if (StartsWithCaseless(found + 2, name)) {
                return found;
            }
        }
        return text_.size();
    }

    size_t ReadEndTag(size_t i) const {
        size_t end = i + 2;
        if (!IsNameStart(At(end))) {
            return end;
        }
        end = SkipBlanks(NameEnd(end));
        return At(end) == '>' ? end + 1 : After(end, '>');
    }

    size_t ReadStartTag(size_t i) {
        const size_t nameStart = i + 1;
        const size_t nameEnd = NameEnd(nameStart);
        RawText raw = RawText::kNone;
        if (nameEnd - nameStart == 6 && StartsWithCaseless(nameStart, "script")) {
            raw = RawText::kScript;
        } else if (nameEnd - nameStart == 5 && StartsWithCaseless(nameStart, "style")) {
            raw = RawText::kStyle;
        }
        size_t j = SkipBlanks(nameEnd);
        size_t attributes = 0;
        size_t cutFrom = 0;
        while (j < text_.size() && At(j) != '>' && !IsEmptyTagEnd(j)) {
            if (++attributes == maxAttributes_ + 1) {
                cutFrom = j;
            }
            j = SkipBlanks(ReadAttribute(j));
        }
        if (attributes > maxAttributes_) {
            Leave(cutFrom, j);
            leftOut_ += attributes - maxAttributes_;
        }
        if (At(j) == '>') {
            raw_ = raw;
            return j + 1;
        }
        return IsEmptyTagEnd(j) ? j + 2 : j;
    }

    // One attribute of a start tag, or a stray word that the parser skips; gives its end.
    size_t ReadAttribute(size_t i) const {
        if (!IsNameStart(At(i))) {
            while (i < text_.size() && !IsBlank(At(i)) && At(i) != '>' && !IsEmptyTagEnd(i)) {
                ++i;
            }
            return i;
        }
        size_t end = SkipBlanks(NameEnd(i));
        if (At(end) != '=') {
            return end;
        }
        end = SkipBlanks(end + 1);
        const char quote = At(end);
        if (quote == '"' || quote == '\'') {
            return After(end + 1, quote);
        }
        while (end < text_.size() && !IsBlank(At(end)) && At(end) != '>') {
            ++end;
        }
        return end;
    }

    size_t ReadComment(size_t i) const {
        // The two characters after "<!--" never end the comment; from the third on, it ends
        // after "-->" or "--!>".
        for (size_t k = i + 6; k < text_.size(); ++k) {
            if (text_[k - 2] == '-' && text_[k - 1] == '-') {
                if (text_[k] == '>') {
                    return k + 1;
                }
                if (text_[k] == '!' && At(k + 1) == '>') {
                    return k + 2;
                }
            }
        }
        return text_.size();
    }

    // Whether the parser's reading of the XML name at `i` (a processing instruction's target, a
    // doctype's name) depends on more than its text: where the parser's buffer ends, for a long
    // name or one with characters past ASCII.
    bool IsUncertainXmlName(size_t i) const {
        if (static_cast<unsigned char>(At(i)) >= 0x80) {
            return true;
        }
        if (!IsAsciiLetter(At(i)) && At(i) != '_' && At(i) != ':') {
            return false;
        }
        const size_t end = XmlNameRunEnd(i);
        return end - i >= kNameLength || static_cast<unsigned char>(At(end)) >= 0x80;
    }

    size_t ReadProcessingInstruction(size_t i) {
        if (IsUncertainXmlName(i + 2)) {
            Blank(i + 1);
            return i + 1;
        }
        const char first = At(i + 2);
        if (!IsAsciiLetter(first) && first != '_' && first != ':') {
            // No target: the parser drops the "<?".
            return i + 2;
        }
        return After(i + 2, '>');
    }

    size_t ReadDoctype(size_t i) {
        size_t j = SkipBlanks(i + 9);
        if (IsUncertainXmlName(j)) {
            Blank(i + 1);
            return i + 1;
        }
        const char first = At(j);
        if (IsAsciiLetter(first) || first == '_' || first == ':') {
            j = XmlNameRunEnd(j);
        }
        j = SkipBlanks(j);
        if (StartsWithCaseless(j, "system")) {
            j = ReadLiteral(SkipBlanks(j + 6));
        } else if (StartsWithCaseless(j, "public")) {
            j = SkipBlanks(ReadLiteral(SkipBlanks(j + 6)));
            j = ReadLiteral(j);
        }
        j = SkipBlanks(j);
        return At(j) == '>' ? j + 1 : After(j, '>');
    }

    // A quoted literal of a doctype at `i`, if there is one there; gives its end.
    size_t ReadLiteral(size_t i) const {
        const char quote = At(i);
        return quote == '"' || quote == '\'' ? After(i + 1, quote) : i;
    }

    const std::string_view text_;
    const size_t maxAttributes_;
    size_t at_ = 0;
    RawText raw_ = RawText::kNone;
    std::optional<std::string> out_;
    size_t copied_ = 0;
    size_t leftOut_ = 0;
};

}  // namespace

HtmlBoundTextC BoundHtmlAttributes(std::string_view text, size_t maxAttributes) {
    return AttributeBoundScanC(text, maxAttributes).Run();
}

}  // namespace platform
