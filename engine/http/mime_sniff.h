// The MIME type of a body, found from its first bytes alone.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The type that the bytes look like:
// - "image/jpeg" (FF D8 FF), "image/gif" ("GIF87a", "GIF89a"), "image/png" (the eight-byte PNG
//   signature) and "image/bmp" ("BM" followed by a 14-byte file header whose reserved bytes 6
//   to 9 are zero) by their signatures at the start;
// - otherwise "text/html" when the bytes hold no NUL and contain, without regard to case, one of
//   the tags that begin HTML ("<html", "<head", "<body", "<a href", "<!doctype html", ...);
// - otherwise "text/plain" when every byte is printable, a byte of a multi-byte character, or a
//   tab, line feed, form feed, carriage return or escape;
// - otherwise "application/octet-stream".
// An empty text when there are no bytes.
std::string SniffMimeTypeOfData(const void* data, size_t size);

}  // namespace engine
