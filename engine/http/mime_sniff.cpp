/*
 * Classifies a block of bytes with a fixed order of checks, and the first one that matches
 * decides. It first looks for image signatures at the start, then for HTML tag markers anywhere,
 * then checks whether every byte is text. Each helper in the unnamed namespace runs one of these
 * tests over a string_view of the data, and SniffMimeTypeOfData calls them in that order.
 */
#include "engine/http/mime_sniff.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

constexpr unsigned char kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// IsBmp requires this many bytes even though it reads only bytes 0, 1 and 6 to 9, so a 10-byte
// block starting with "BM" is not taken as BMP.
constexpr size_t kBmpFileHeaderSize = 14;

// These are matched as substrings anywhere in the data, not only at the start. They are lower case
// because ContainsIgnoringCase lowers only the data side. The paragraph tag appears only as "<p>"
// or "<p ", so other tags starting with "<p" count only when listed, as "<pre" is.
constexpr std::string_view kHtmlMarkers[] = {
    "<html",     "<head",   "<title", "<body",   "<script", "<style",         "<meta",
    "<frameset", "<iframe", "<table", "<div",    "<font",   "<pre",           "<img",
    "<br",       "<p>",     "<p ",    "<a href", "<a name", "<!doctype html",
};

bool StartsWith(std::string_view bytes, const unsigned char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

bool IsBmp(std::string_view bytes) {
    return bytes.size() >= kBmpFileHeaderSize && bytes[0] == 'B' && bytes[1] == 'M' &&
           std::all_of(bytes.begin() + 6, bytes.begin() + 10, [](char c) { return c == 0; });
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the data byte is lowered, so the needle must already be lower case: data "<HTML" matches
// needle "<html", but a needle "<HTML" could never match.
bool ContainsIgnoringCase(std::string_view bytes, std::string_view lowerNeedle) {
    auto found = std::search(bytes.begin(), bytes.end(), lowerNeedle.begin(), lowerNeedle.end(),
                             [](char a, char b) { return LowerAscii(a) == b; });
    return found != bytes.end();
}

bool LooksLikeHtml(std::string_view bytes) {
    // A NUL anywhere rules out HTML at once, so binary data that happens to contain "<a href" is
    // not called HTML.
    if (bytes.find('\0') != std::string_view::npos) {
        return false;
    }
    return std::any_of(
        std::begin(kHtmlMarkers), std::end(kHtmlMarkers),
        [bytes](std::string_view marker) { return ContainsIgnoringCase(bytes, marker); });
}

// Bytes 0x80 and above pass through c >= 0x20, which lets multi-byte character sequences through.
// Among the control bytes, only tab, LF, FF, CR and escape pass.
bool IsTextByte(unsigned char c) {
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == 0x1B;
}

}  // namespace

std::string SniffMimeTypeOfData(const void* data, size_t size) {
    // Null or empty input gives an empty string rather than any type.
    if (data == nullptr || size == 0) {
        return {};
    }
    const std::string_view bytes(static_cast<const char*>(data), size);
    if (StartsWith(bytes, kJpegSignature, sizeof(kJpegSignature))) {
        return "image/jpeg";
    }
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
        return "image/gif";
    }
    if (StartsWith(bytes, kPngSignature, sizeof(kPngSignature))) {
        return "image/png";
    }
    if (IsBmp(bytes)) {
        return "image/bmp";
    }
    // HTML is tried only after every image signature, so data with an image signature is never
    // reported as HTML.
    if (LooksLikeHtml(bytes)) {
        return "text/html";
    }
    // This is reached only for data with no HTML marker. For example, "abc\x01" fails on 0x01 and
    // becomes application/octet-stream.
    const bool text = std::all_of(bytes.begin(), bytes.end(),
                                  [](char c) { return IsTextByte(static_cast<unsigned char>(c)); });
    return text ? "text/plain" : "application/octet-stream";
}

}  // namespace engine
