#include "platform/inet/http_response_head.h"

#include <algorithm>
#include <charconv>

#include "platform/inet/http_header_list.h"

namespace platform {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits off the next line (without its CR LF or LF).
std::string_view TakeLine(std::string_view* rest) {
    const size_t lf = rest->find('\n');
    std::string_view line = rest->substr(0, lf);
    rest->remove_prefix(lf == std::string_view::npos ? rest->size() : lf + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

std::optional<size_t> HttpResponseHeadC::FindEnd(std::string_view data, size_t searched) {
    // An end that the searched bytes did not hold may begin in their last two ("\n\r|\n").
    searched = std::min(searched, data.size());
    const size_t start = searched - std::min<size_t>(searched, 2);
    for (size_t lf = data.find('\n', start); lf != std::string_view::npos;
         lf = data.find('\n', lf + 1)) {
        const size_t next = lf + 1;
        if (data.substr(next, 1) == "\n") {
            return next + 1;
        }
        if (data.substr(next, 2) == "\r\n") {
            return next + 2;
        }
    }
    return std::nullopt;
}

bool HttpResponseHeadC::Parse(std::string_view head) {
    std::string_view rest = head;
    const std::string_view statusLine = TakeLine(&rest);
    // "HTTP/1.0 200 OK": the version, one blank, three digits.
    if (statusLine.substr(0, 5) != "HTTP/") {
        return false;
    }
    const size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos || statusLine.size() < blank + 4) {
        return false;
    }
    const std::string_view digits = statusLine.substr(blank + 1, 3);
    uint32_t code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (error != std::errc() || end != digits.data() + digits.size() || code < 100) {
        return false;
    }
    statusCode_ = code;
    const std::string_view version = statusLine.substr(5, blank - 5);
    http11_ = !version.starts_with("0.") && version != "1.0" && !version.empty();
    headers_.clear();
    raw_ = std::string(statusLine) + "\r\n";
    while (!rest.empty()) {
        const std::string_view line = TakeLine(&rest);
        if (line.empty()) {
            break;
        }
        raw_ += std::string(line) + "\r\n";
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        headers_.emplace_back(std::string(TrimBlanks(line.substr(0, colon))),
                              std::string(TrimBlanks(line.substr(colon + 1))));
    }
    raw_ += "\r\n";
    // Where the body ends must be beyond doubt: a client and a cache or proxy on the way that
    // took different lengths would read different responses from the same bytes.
    return ReadContentLength() && ReadTransferEncoding();
}

bool HttpResponseHeadC::FindHeader(std::string_view name, std::string* value) const {
    for (const auto& [headerName, headerValue] : headers_) {
        if (IsSameHeaderName(headerName, name)) {
            *value = headerValue;
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> HttpResponseHeadC::GetListItems(std::string_view name) const {
    std::vector<std::string_view> items;
    for (const auto& [headerName, value] : headers_) {
        if (!IsSameHeaderName(headerName, name)) {
            continue;
        }
        for (size_t start = 0; start <= value.size();) {
            size_t end = value.find(',', start);
            if (end == std::string::npos) {
                end = value.size();
            }
            items.push_back(TrimBlanks(std::string_view(value).substr(start, end - start)));
            start = end + 1;
        }
    }
    return items;
}

bool HttpResponseHeadC::KeepsConnection() const {
    // Tokens, compared without regard to case.
    bool keepAlive = false;
    for (const std::string_view token : GetListItems("Connection")) {
        if (IsSameHeaderName(token, "close")) {
            return false;
        }
        keepAlive = keepAlive || IsSameHeaderName(token, "keep-alive");
    }
    return keepAlive || http11_;
}

bool HttpResponseHeadC::ReadTransferEncoding() {
    const std::vector<std::string_view> codings = GetListItems("Transfer-Encoding");
    chunked_ = codings.size() == 1 && IsSameHeaderName(codings[0], "chunked");
    // Chunks are the one coding this client reads; a length beside them leaves the body's end
    // in doubt, and HTTP/1.0 has no codings.
    return codings.empty() || (chunked_ && !contentLength_ && http11_);
}

bool HttpResponseHeadC::ReadContentLength() {
    contentLength_.reset();
    // Each header, and each item of a list ("10, 10"), must give the same number.
    for (const std::string_view text : GetListItems("Content-Length")) {
        uint64_t length = 0;
        const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), length);
        if (text.empty() || error != std::errc() || last != text.data() + text.size() ||
            (contentLength_ && *contentLength_ != length)) {
            return false;
        }
        contentLength_ = length;
    }
    return true;
}

}  // namespace platform
