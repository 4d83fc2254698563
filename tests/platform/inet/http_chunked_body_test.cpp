/*
 * Tests HttpChunkedBodyC, which takes a chunked body in pieces, appends the data of its chunks to
 * a string and reports kMore, kEnd or kFaulty. Feed splits the same bytes into parts of several
 * sizes, so each outcome must not depend on where the splits fall. Feed also sums the bytes each
 * Add call reports as taken, which must stop exactly at the body's end.
 */
#include "platform/inet/http_chunked_body.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::HttpChunkedBodyC;
using Result = HttpChunkedBodyC::Result;

// Feeds `bytes` in parts of `part` bytes until the body ends or fails.
Result Feed(const std::string& bytes, size_t part, std::string* data, size_t* used) {
    // A fresh decoder for each feed, since its state carries from one Add call to the next.
    HttpChunkedBodyC body;
    Result result = Result::kMore;
    *used = 0;
    // The loop stops as soon as Add answers anything but kMore, so bytes after the end are never
    // offered. The last part may be shorter, because substr clamps to what is left.
    for (size_t at = 0; at < bytes.size() && result == Result::kMore; at += part) {
        size_t taken = 0;
        // taken counts only this part's bytes that belong to the body. Summing it gives the offset
        // of the end; with "NEXT" behind the body, that is size minus 4.
        result = body.Add(std::string_view(bytes).substr(at, part), data, &taken);
        *used += taken;
    }
    return result;
}

TEST(HttpChunkedBodyTest, GivesTheDataOfTheChunksInAnyParts) {
    const struct {
        const char* what;
        std::string bytes;
        std::string data;
        size_t after;  // bytes after the body's end
    } cases[] = {
        {"chunks", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world", 0},
        {"extensions and a trailer", "5;a=1\r\nhe\nlo\r\nA \r\n0123456789\r\n0\r\nX: y\r\n\r\nNEXT",
         "he\nlo0123456789", 4},
        {"bare line feeds", "3\nabc\n0\n\n", "abc", 0},
        {"no data", "0\r\n\r\n", "", 0},
    };
    for (const auto& c : cases) {
        // A part of 1 byte splits every CR from its LF, while the whole string tests a single
        // call.
        for (const size_t part : {size_t{1}, size_t{2}, size_t{7}, c.bytes.size()}) {
            std::string data;
            size_t used = 0;
            EXPECT_EQ(Feed(c.bytes, part, &data, &used), Result::kEnd) << c.what << " " << part;
            EXPECT_EQ(data, c.data) << c.what << " " << part;
            // after excludes the bytes that follow the blank line ending the trailer, for example
            // the 4 bytes of "NEXT".
            EXPECT_EQ(used, c.bytes.size() - c.after) << c.what << " " << part;
        }
    }
}

TEST(HttpChunkedBodyTest, BrokenChunksAndEndlessLinesAreFaulty) {
    std::string longTrailer;
    // Adds 105-byte header lines until the trailer passes twice kMaxTrailerBytes.
    while (longTrailer.size() <= 2 * HttpChunkedBodyC::kMaxTrailerBytes) {
        longTrailer += "X: " + std::string(100, 'y') + "\r\n";
    }
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a size that is no number", "zz\r\n"},
        {"an empty size line", "\r\n"},
        {"a negative size", "-5\r\nhello\r\n"},
        {"a size beyond 60 bits", "1000000000000000\r\n"},
        {"text after the size", "5 x\r\nhello\r\n"},
        {"data longer than its size", "5\r\nhello!\r\n"},
        {"a size line without end", std::string(HttpChunkedBodyC::kMaxLineBytes + 1, '1')},
        {"a trailer line without end",
         "0\r\n" + std::string(HttpChunkedBodyC::kMaxLineBytes + 1, 'x')},
        {"a trailer without end", "0\r\n" + longTrailer},
    };
    for (const auto& c : cases) {
        // Each faulty input is fed both byte by byte and in one piece, so a fault is found however
        // the bytes arrive.
        for (const size_t part : {size_t{1}, c.bytes.size()}) {
            std::string data;
            size_t used = 0;
            EXPECT_EQ(Feed(c.bytes, part, &data, &used), Result::kFaulty) << c.what << " " << part;
        }
    }
    // Fifteen digits are the most that a size may have.
    std::string data;
    size_t used = 0;
    // Fifteen hex digits, zero-padded, give a size of 5 and are accepted. The 16-digit size above
    // is refused, which matches the 60-bit limit: 15 digits times 4 bits. Parts of 3 bytes split
    // the size line itself.
    EXPECT_EQ(Feed("000000000000005\r\nhello\r\n0\r\n\r\n", 3, &data, &used), Result::kEnd);
    EXPECT_EQ(data, "hello");
}

}  // namespace
