#include "engine/pages/text_url_scanner.h"

#include "platform/base/utf8.h"

namespace engine {

namespace {

// The classes of the pattern's characters.
constexpr uint8_t kLetter = 1;
constexpr uint8_t kDigit = 2;
constexpr uint8_t kDash = 4;
constexpr uint8_t kDot = 8;
constexpr uint8_t kSlash = 16;
constexpr uint8_t kMark = 32;  // "+|$%#@&=_~"
constexpr uint8_t kQuestion = 64;

constexpr uint8_t kAlnum = kLetter | kDigit;
constexpr uint8_t kHost = kAlnum | kDash | kDot;
constexpr uint8_t kScheme = kHost | kSlash | kMark;
constexpr uint8_t kPath = kScheme | kQuestion;
constexpr uint8_t kPathEnd = kAlnum | kSlash;

// Characters beyond ASCII that fold to an ASCII letter: LATIN SMALL LETTER LONG S and KELVIN
// SIGN.
constexpr char32_t kLongS = 0x17F;
constexpr char32_t kKelvin = 0x212A;

uint8_t KindsOfAscii(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return kLetter;
    }
    if (c >= '0' && c <= '9') {
        return kDigit;
    }
    switch (c) {
        case '-':
            return kDash;
        case '.':
            return kDot;
        case '/':
            return kSlash;
        case '?':
            return kQuestion;
        case '+':
        case '|':
        case '$':
        case '%':
        case '#':
        case '@':
        case '&':
        case '=':
        case '_':
        case '~':
            return kMark;
        default:
            return 0;
    }
}

}  // namespace

TextUrlScannerC::CharC TextUrlScannerC::At(size_t pos) {
    ++examined_;
    const auto byte = static_cast<unsigned char>(text_[pos]);
    if (byte < 0x80) {
        return {KindsOfAscii(byte), true, 1};
    }
    char32_t code = 0;
    const size_t length = platform::GetUtf8SequenceLength(text_, pos, &code);
    if (length == 0) {
        return {0, false, 1};
    }
    return {static_cast<uint8_t>(code == kLongS || code == kKelvin ? kLetter : 0), true, length};
}

size_t TextUrlScannerC::SkipRun(size_t pos, uint8_t kinds) {
    while (pos < text_.size()) {
        const CharC c = At(pos);
        if ((c.kinds & kinds) == 0) {
            break;
        }
        pos += c.length;
    }
    return pos;
}

size_t TextUrlScannerC::SchemeRunEnd(size_t pos) {
    // Every position inside a run that was read ends where that run ends.
    if (pos < schemeFrom_ || pos > schemeEnd_) {
        schemeFrom_ = pos;
        schemeEnd_ = SkipRun(pos, kScheme);
    }
    return schemeEnd_;
}

std::optional<std::string_view> TextUrlScannerC::FindNext() {
    for (size_t start = next_; start < text_.size();) {
        const CharC separator = At(start);
        const size_t after = start + separator.length;
        if (separator.valid && (separator.kinds & kHost) == 0) {
            if (const std::optional<size_t> end = MatchAfterSeparator(after)) {
                next_ = *end;
                return text_.substr(start, *end - start);
            }
        }
        start = after;
    }
    next_ = text_.size();
    return std::nullopt;
}

std::optional<size_t> TextUrlScannerC::MatchAfterSeparator(size_t pos) {
    // A scheme: a letter, scheme characters, "://". The scheme characters hold no ":", so the
    // "://" can only stand where their run ends, and the host after it is the same for every
    // separator inside that run.
    if (pos < text_.size()) {
        const CharC first = At(pos);
        if ((first.kinds & kLetter) != 0) {
            const size_t colon = SchemeRunEnd(pos + first.length);
            if (text_.substr(colon, 3) == "://" && failedHostAt_ != colon + 3) {
                if (const std::optional<size_t> end = MatchHost(colon + 3)) {
                    return end;
                }
                failedHostAt_ = colon + 3;
            }
        }
    }
    return MatchHost(pos);
}

std::optional<size_t> TextUrlScannerC::MatchHost(size_t pos) {
    // The host characters end at the last dot that has at least one of them before it and two
    // letters or digits after it.
    size_t at = pos;
    std::optional<size_t> dot;
    size_t alnumsAfterDot = 0;
    std::optional<size_t> lastDot;
    while (at < text_.size()) {
        const CharC c = At(at);
        if ((c.kinds & kHost) == 0) {
            break;
        }
        if ((c.kinds & kDot) != 0) {
            dot = at > pos ? std::optional(at) : std::nullopt;
            alnumsAfterDot = 0;
        } else if ((c.kinds & kAlnum) == 0) {
            dot.reset();
        } else if (dot && ++alnumsAfterDot == 2) {
            lastDot = dot;
        }
        at += c.length;
    }
    if (!lastDot) {
        return std::nullopt;
    }
    // The top-level part takes every letter and digit after the dot.
    const size_t end = SkipRun(*lastDot + 1, kAlnum);
    if (end >= text_.size() || text_[end] != '/') {
        return end;
    }
    // A path: path characters up to the last letter, digit or slash among them.
    size_t pathEnd = end + 1;
    for (size_t in = end + 1; in < text_.size();) {
        const CharC c = At(in);
        if ((c.kinds & kPath) == 0) {
            break;
        }
        in += c.length;
        if ((c.kinds & kPathEnd) != 0) {
            pathEnd = in;
        }
    }
    return pathEnd;
}

}  // namespace engine
