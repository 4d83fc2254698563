/*
 * Checks SniffMimeTypeOfData against named byte strings, so a failure reports its case. Strings
 * holding NUL bytes are built with explicit lengths and passed with their full size.
 */
#include "engine/http/mime_sniff.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {

namespace {

// bytes is a std::string so that embedded NUL bytes count toward the data.
struct SniffCaseS {
    const char* name;
    std::string bytes;
    const char* expected;
};

std::string Bmp() {
    // The explicit length of 14 keeps the NUL bytes, which would otherwise end the literal early.
    std::string bytes("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14);
    return bytes + std::string(40, '\x01');
}

TEST(MimeSniffTest, FindsTheTypeFromTheFirstBytes) {
    const SniffCaseS cases[] = {
        {"empty", "", ""},
        {"jpeg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), "image/jpeg"},
        {"gif87", "GIF87a\x01\x00", "image/gif"},
        {"gif89", "GIF89a\x01\x00", "image/gif"},
        {"png", std::string("\x89PNG\r\n\x1A\n\x00\x00", 10), "image/png"},
        {"bmp", Bmp(), "image/bmp"},
        {"text starting with BM", "BMW cars are made in Munich.\n", "text/plain"},
        {"html upper case", "  <HTML><BODY>x</BODY></HTML>", "text/html"},
        {"html fragment with anchor", "Some words <a href=\"x.htm\">x</a>", "text/html"},
        {"doctype", "<!DOCTYPE html>\n<title>t</title>", "text/html"},
        {"redirect page", "<html><body><a href=http://h/x>TERVIKREDIRECT</a></body></html>",
         "text/html"},
        {"plain text", "Just words,\ttabs\r\nand lines.\n", "text/plain"},
        {"utf-8 text", "caf\xC3\xA9 cr\xC3\xA8me\n", "text/plain"},
        {"binary", std::string("PK\x03\x04\x14\x00\x00\x00", 8), "application/octet-stream"},
        {"html with a nul", std::string("<html>\0</html>", 14), "application/octet-stream"},
    };
    for (const SniffCaseS& c : cases) {
        // size() is used rather than strlen so the data is passed whole. Empty input yields "",
        // and a NUL inside HTML text makes it application/octet-stream.
        EXPECT_EQ(SniffMimeTypeOfData(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
    }
}

}  // namespace

}  // namespace engine
