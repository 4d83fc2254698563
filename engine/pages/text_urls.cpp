#include "engine/pages/text_urls.h"

#include <algorithm>
#include <cctype>

#include "platform/base/utf8.h"
#include "platform/regex/regex.h"

namespace engine {

namespace {

// A character that cannot belong to an address, then the address: an optional scheme, a host
// with at least one dot and a top-level part of two or more, and an optional path.
constexpr std::string_view kUrlPattern =
    R"([^a-z0-9\-\.]([a-z][a-z0-9\-\+\.|$%#@&=_~/]*://)?[a-z0-9\-\.]+\.[a-z0-9]{2,})"
    R"((/([a-z0-9\-\+\.|?$%#@&=_~/]*[a-z0-9/])?)?)";

constexpr size_t kMaxMatchChars = 511;
constexpr size_t kMinMatchChars = 5;
// The least bytes searched at once.
constexpr size_t kPieceBytes = 4096;

// The byte length of the UTF-8 character at the start of the text.
size_t FirstCharLength(std::string_view text) {
    size_t length = 1;
    while (length < text.size() && platform::IsUtf8TrailByte(text[length])) {
        ++length;
    }
    return length;
}

// Where `part` first stands in the text, compared without regard to case; npos when nowhere.
size_t FindNoCase(std::string_view text, std::string_view part) {
    auto at = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
    return at == text.end() ? std::string_view::npos : static_cast<size_t>(at - text.begin());
}

bool HoldsNoCase(std::string_view text, std::string_view part) {
    return FindNoCase(text, part) != std::string_view::npos;
}

bool IsWanted(std::string_view match) {
    const size_t chars = platform::CountUtf8Chars(match);
    if (chars >= kMaxMatchChars || chars < kMinMatchChars || HoldsNoCase(match, "..") ||
        HoldsNoCase(match, "gopher://") || HoldsNoCase(match, "ftp://")) {
        return false;
    }
    if (std::count(match.begin(), match.end(), '.') == 1 && !HoldsNoCase(match, "://")) {
        return match.find('/', match.find('.')) != std::string_view::npos;
    }
    return true;
}

TextUrlC MakeTextUrl(std::string_view match) {
    std::string_view found = match.substr(FirstCharLength(match));
    if (size_t http = FindNoCase(found, "http://"); http != std::string_view::npos) {
        found.remove_prefix(http);
    }
    std::string_view rest = found;
    if (size_t scheme = FindNoCase(found, "://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
    }
    return {std::string(found), "http://" + std::string(rest)};
}

// Whether the byte can stand in an address after its first character. No other ASCII character
// can, so a match never reaches past one (non-ASCII characters may match a letter without
// regard to case).
bool MayGoOnInAddress(char c) {
    static constexpr std::string_view kMarks = "-+.|$%#@&=_~/:?";
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte) || (c != '\0' && kMarks.find(c) != kMarks.npos);
}

void FindInPiece(std::string_view piece, std::vector<TextUrlC>* urls) {
    static const platform::RegexC pattern(kUrlPattern, {.caseless = true});
    platform::RegexMatchC match;
    platform::RegexResult result = pattern.Search(piece, 0, &match);
    while (result == platform::RegexResult::kFound) {
        std::string_view matched = piece.substr(match.start, match.end - match.start);
        if (IsWanted(matched)) {
            urls->push_back(MakeTextUrl(matched));
        }
        const platform::RegexMatchC previous = match;
        result = pattern.SearchNext(piece, previous, &match);
    }
}

}  // namespace

std::vector<TextUrlC> FindTextUrls(std::string_view text) {
    // Each search reads the text from where it starts to the end, so the text is searched in
    // pieces that end before a character no address goes on over: no match crosses the end of
    // a piece, and the matches are those of one search over the whole text.
    std::vector<TextUrlC> urls;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.size(), start + kPieceBytes);
        while (end < text.size() && MayGoOnInAddress(text[end])) {
            ++end;
        }
        FindInPiece(text.substr(start, end - start), &urls);
        start = end;
    }
    return urls;
}

}  // namespace engine
