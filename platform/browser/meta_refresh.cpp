/*
 * Finds the refresh a page asks for. FindMetaRefresh walks the page's meta elements in document
 * order and keeps the first whose http-equiv is "refresh" in any case and whose content
 * ParseContent can read. ParseContent splits the content into whole seconds and an optional
 * reference, which is then resolved against the base address. An element it rejects is skipped
 * rather than ending the search.
 */
#include "platform/browser/meta_refresh.h"

#include <algorithm>
#include <cctype>

#include "platform/html/html_document.h"
#include "platform/html/html_element.h"
#include "platform/inet/url_combine.h"

namespace platform {

namespace {

// Compares byte by byte ignoring ASCII case; the unsigned cast keeps each byte in the range that
// tolower accepts.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Parses "N", "N; url=ADDRESS", "N, ADDRESS", "N;ADDRESS" (the address may be quoted).
bool ParseContent(std::string_view content, uint32_t* seconds, std::string* reference) {
    size_t at = 0;
    while (at < content.size() && IsBlank(content[at])) {
        ++at;
    }
    const size_t digits = at;
    uint64_t value = 0;
    while (at < content.size() && std::isdigit(static_cast<unsigned char>(content[at])) != 0) {
        // Clamping at every step keeps value at most UINT32_MAX, so value * 10 never overflows 64
        // bits: "99999999999" gives UINT32_MAX.
        value =
            std::min<uint64_t>(value * 10 + static_cast<uint64_t>(content[at] - '0'), UINT32_MAX);
        ++at;
    }
    // Content with no leading digit, such as "; url=x" or ".5", is rejected.
    if (at == digits) {
        return false;
    }
    *seconds = static_cast<uint32_t>(value);
    // A fraction is skipped, not rounded: "2.9" waits 2 seconds.
    while (at < content.size() &&
           (std::isdigit(static_cast<unsigned char>(content[at])) != 0 || content[at] == '.')) {
        ++at;
    }
    while (at < content.size() &&
           (IsBlank(content[at]) || content[at] == ';' || content[at] == ',')) {
        ++at;
    }
    std::string_view rest = content.substr(at);
    if (rest.size() >= 3 && EqualsNoCase(rest.substr(0, 3), "url")) {
        size_t next = 3;
        while (next < rest.size() && IsBlank(rest[next])) {
            ++next;
        }
        // Only "url" followed by "=" is dropped: for "url page.html", with no "=", the whole text
        // is kept as the reference.
        if (next < rest.size() && rest[next] == '=') {
            rest = rest.substr(next + 1);
            while (!rest.empty() && IsBlank(rest.front())) {
                rest.remove_prefix(1);
            }
        }
    }
    if (!rest.empty() && (rest.front() == '\'' || rest.front() == '"')) {
        const char quote = rest.front();
        rest.remove_prefix(1);
        // Text after the closing quote is dropped; with no closing quote, find gives npos and the
        // rest is kept whole.
        rest = rest.substr(0, rest.find(quote));
    }
    while (!rest.empty() && IsBlank(rest.back())) {
        rest.remove_suffix(1);
    }
    *reference = std::string(rest);
    return true;
}

}  // namespace

std::optional<MetaRefreshC> FindMetaRefresh(HtmlDocumentC& document) {
    for (HtmlElementC* meta : document.GetElementsByTagName("meta")) {
        const std::optional<std::string> equiv = meta->GetAttribute("http-equiv");
        const std::optional<std::string> content = meta->GetAttribute("content");
        if (!equiv || !content || !EqualsNoCase(*equiv, "refresh")) {
            continue;
        }
        MetaRefreshC refresh;
        std::string reference;
        if (!ParseContent(*content, &refresh.delaySeconds, &reference)) {
            continue;
        }
        refresh.address = document.GetAddress();
        // When CombineUrl fails, the reference is kept as the page wrote it.
        if (!reference.empty() &&
            !CombineUrl(document.GetBaseAddress(), reference, &refresh.address)) {
            refresh.address = reference;
        }
        return refresh;
    }
    return std::nullopt;
}

}  // namespace platform
