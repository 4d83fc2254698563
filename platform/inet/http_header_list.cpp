/*
 * Checks and keeps a request's header lines in order. Add refuses a line that could split into
 * further lines or that names a header the client writes itself, and in replace mode it keeps the
 * first same-named header's position; Format writes the list back as CR LF lines.
 */
#include "platform/inet/http_header_list.h"

#include <algorithm>

#include "platform/inet/http_errors.h"

namespace platform {

namespace {

bool IsTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Controls, the space, DEL and every byte above 0x7F fall outside a token, and so do the
    // separator characters below.
    if (u <= 0x20 || u >= 0x7F) {
        return false;
    }
    return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

bool IsSameHeaderName(std::string_view a, std::string_view b) {
    // The four-iterator equal is false when the lengths differ; only ASCII letters are folded.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

uint32_t HttpHeaderListC::Add(std::string_view line, HttpHeaderMode mode) {
    // Only one CR LF at the very end is stripped; any CR, LF or NUL that remains is caught next.
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") {
        line.remove_suffix(2);
    }
    // A CR or LF inside the line would start a header (or the body) of the caller's choosing.
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return kHttpInvalidHeader;
    }
    const size_t colon = line.find(':');
    // The name is everything before the first colon and must be all token characters, so "Name :
    // v", with a space before the colon, is refused.
    if (colon == std::string_view::npos || colon == 0 ||
        !std::all_of(line.begin(), line.begin() + colon, IsTokenChar)) {
        return kHttpInvalidHeader;
    }
    const std::string_view name = line.substr(0, colon);
    if (IsSameHeaderName(name, "Host") || IsSameHeaderName(name, "Content-Length")) {
        return kHttpInvalidHeader;
    }
    std::string value(TrimBlanks(line.substr(colon + 1)));
    // Example: [A: 1, B: 2, a: 3] with "a: 9" in replace mode becomes [A: 9, B: 2]. The first
    // match keeps its place and its spelling, and later matches are removed.
    if (mode == HttpHeaderMode::kReplace) {
        auto first = std::find_if(headers_.begin(), headers_.end(),
                                  [&](const auto& h) { return IsSameHeaderName(h.first, name); });
        if (first != headers_.end()) {
            first->second = std::move(value);
            headers_.erase(
                std::remove_if(first + 1, headers_.end(),
                               [&](const auto& h) { return IsSameHeaderName(h.first, name); }),
                headers_.end());
            return kHttpOk;
        }
    }
    headers_.emplace_back(std::string(name), std::move(value));
    return kHttpOk;
}

bool HttpHeaderListC::Has(std::string_view name) const {
    return std::any_of(headers_.begin(), headers_.end(),
                       [&](const auto& header) { return IsSameHeaderName(header.first, name); });
}

std::string HttpHeaderListC::Format() const {
    // An empty list formats to an empty string.
    std::string text;
    for (const auto& [name, value] : headers_) {
        text += name + ": " + value + "\r\n";
    }
    return text;
}

}  // namespace platform
