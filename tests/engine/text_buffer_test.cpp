/*
 * Tests TextBufferC appending printf-style formatted text and raw bytes, and checks that GetText,
 * GetLength and GetData agree, including for long texts and for many appends that grow the buffer
 * again and again.
 */
#include "engine/util/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {

namespace {

TEST(TextBuffer, AppendsFormattedTexts) {
    TextBufferC buffer;
    EXPECT_EQ("", buffer.GetText());
    // A new buffer has empty text but no data pointer at all.
    EXPECT_EQ(nullptr, buffer.GetData());
    buffer.AppendFormat("%s", "ab");
    buffer.AppendFormat("%s", "cd");
    EXPECT_EQ("abcd", buffer.GetText());
    buffer.AppendFormat("<%s n=\"%d\">%%\n", "file", 42);
    EXPECT_EQ("abcd<file n=\"42\">%\n", buffer.GetText());
    EXPECT_EQ(buffer.GetText().size(), buffer.GetLength());
    EXPECT_EQ(buffer.GetText(), buffer.GetData());
}

TEST(TextBuffer, AppendsBytesAsTheyAre) {
    TextBufferC buffer;
    buffer.Append("");
    // Appending empty text still leaves no data pointer.
    EXPECT_EQ(nullptr, buffer.GetData());
    // Append does not format, so "%d" is kept as written.
    buffer.Append("a%d");
    buffer.AppendFormat("<%d>", 7);
    // The embedded zero byte is kept and counted in the length, and a further zero follows the
    // text at index 9.
    buffer.Append(std::string_view("b\0c", 3));
    EXPECT_EQ(std::string("a%d<7>b\0c", 9), buffer.GetText());
    EXPECT_EQ(9u, buffer.GetLength());
    EXPECT_EQ('\0', buffer.GetData()[9]);
}

TEST(TextBuffer, MissingFormatAppendsNothing) {
    TextBufferC buffer;
    const char* none = nullptr;
    // A null format appends nothing, whether the buffer is empty or already holds text.
    buffer.AppendFormat(none);
    EXPECT_EQ("", buffer.GetText());
    buffer.AppendFormat("x");
    buffer.AppendFormat(none);
    EXPECT_EQ("x", buffer.GetText());
}

TEST(TextBuffer, KeepsLongTextsWhole) {
    const std::string big(25000, 'x');
    TextBufferC buffer;
    // A single formatted result of 25000 characters is kept whole.
    buffer.AppendFormat("%s", big.c_str());
    EXPECT_EQ(big, buffer.GetText());

    // Many appends that grow the buffer again and again keep every character in order.
    TextBufferC lines;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        lines.AppendFormat("line %d\n", i);
        expected += "line " + std::to_string(i) + "\n";
    }
    lines.AppendFormat("%s", big.c_str());
    EXPECT_EQ(expected + big, lines.GetText());
}

}  // namespace

}  // namespace engine
