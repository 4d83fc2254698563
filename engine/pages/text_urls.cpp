/*
 * Turns the scanner's raw matches into addresses. Each match begins with its separator character;
 * it is filtered by length and content, then split into the text as it stands on the page and an
 * http address to link to.
 */
#include "engine/pages/text_urls.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/pages/text_url_scanner.h"
#include "platform/base/utf8.h"

namespace engine {

namespace {

constexpr size_t kMaxMatchChars = 511;
constexpr size_t kMinMatchChars = 5;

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
    // The count is in UTF-8 characters, separator included, and must be at least 5 and at most
    // 510.
    const size_t chars = platform::CountUtf8Chars(match);
    if (chars >= kMaxMatchChars || chars < kMinMatchChars || HoldsNoCase(match, "..") ||
        HoldsNoCase(match, "gopher://") || HoldsNoCase(match, "ftp://")) {
        return false;
    }
    // With a single dot and no scheme, a bare host such as " a.com" is dropped, while " a.com/x"
    // is kept because a slash follows the dot.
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

}  // namespace

std::vector<TextUrlC> FindTextUrls(std::string_view text) {
    std::vector<TextUrlC> urls;
    TextUrlScannerC scanner(text);
    while (const std::optional<std::string_view> match = scanner.FindNext()) {
        if (IsWanted(*match)) {
            urls.push_back(MakeTextUrl(*match));
        }
    }
    return urls;
}

}  // namespace engine
