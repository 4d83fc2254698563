// The status line and headers of a response.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class HttpResponseHeadC {
public:
    // Where the head ends in `data` (just after the empty line that ends it; a bare LF ends
    // lines too); none while the empty line has not arrived. `searched` bytes at the start of
    // `data` were searched before and held no end, so that a head arriving in many small parts
    // is not searched from its start again and again.
    static std::optional<size_t> FindEnd(std::string_view data, size_t searched = 0);

    // Reads a head found by FindEnd. False when the status line is not "HTTP/x.y nnn ...", and
    // when the body's length is in doubt: a Content-Length that is not a number of digits that
    // fits in 64 bits, or several (in separate headers or a list in one) that differ; a
    // Transfer-Encoding other than "chunked" alone, or with a Content-Length, or in an HTTP/1.0
    // response.
    bool Parse(std::string_view head);

    uint32_t GetStatusCode() const { return statusCode_; }

    // The value of the first header of that name (without regard to case), blanks trimmed.
    bool FindHeader(std::string_view name, std::string* value) const;

    // The body comes in chunks (HttpChunkedBodyC).
    bool IsChunked() const { return chunked_; }

    // The Content-Length as a number; none when the head has none.
    std::optional<uint64_t> GetContentLength() const { return contentLength_; }

    // Whether the server keeps the connection open after the response: a Connection header
    // with "keep-alive", or an HTTP/1.1 (or later) response without "close".
    bool KeepsConnection() const;

    // The status line and the headers, each line ended by CR LF, then an empty line.
    const std::string& GetRawText() const { return raw_; }

private:
    // The items of every header of that name, as lists separated by ",", blanks trimmed; valid
    // while the head lasts.
    std::vector<std::string_view> GetListItems(std::string_view name) const;
    // Reads the Content-Length headers into contentLength_; false when they are not one number.
    bool ReadContentLength();
    // Reads the Transfer-Encoding headers into chunked_; false when the body cannot be read.
    bool ReadTransferEncoding();

    uint32_t statusCode_ = 0;
    std::optional<uint64_t> contentLength_;
    bool http11_ = false;  // the version is 1.1 or later
    bool chunked_ = false;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string raw_;
};

}  // namespace platform
