/*
 * Checks the font layer against fixed numbers: the shared default GUI font's metrics, face and
 * height, text widths as sums of per-character advances that change with weight and size, the
 * cell-height meaning of a positive height, and failure on deleted or invalid fonts. Fonts made
 * with CreateFontIndirect are given back with DeleteFont, while the shared default font refuses
 * deletion.
 */
#include "platform/ui/font.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Font, DialogFontGivesTheDialogBaseUnits) {
    TextMetricC metrics;
    ASSERT_TRUE(GetFontTextMetrics(GetDefaultGuiFont(), &metrics));
    EXPECT_EQ(metrics.height, 13);
    EXPECT_EQ(metrics.ascent + metrics.descent, 13);
    // The original's average: the 52 letters measured together, (width / 26 + 1) / 2.
    SizeC letters;
    ASSERT_TRUE(GetTextExtent(GetDefaultGuiFont(),
                              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", &letters));
    // Worked through: a 52-letter width of 300 gives 300 / 26 = 11, then (11 + 1) / 2 = 6, so the
    // halving rounds up. Any width from 286 to 337 gives 6.
    EXPECT_EQ((letters.cx / 26 + 1) / 2, 6);
    EXPECT_EQ(letters.cy, 13);
    LogFontC info;
    ASSERT_TRUE(GetFontInfo(GetDefaultGuiFont(), &info));
    EXPECT_EQ(info.face, "MS Shell Dlg");
    EXPECT_EQ(info.height, -11);
    // The shared default font refuses deletion, so DeleteFont reports false for it.
    EXPECT_FALSE(DeleteFont(GetDefaultGuiFont()));
}

TEST(Font, TextWidthIsTheSumOfFixedAdvances) {
    // A negative height asks for a character height of 11; the third font doubles it to 22.
    FontHandle font = CreateFontIndirect({-11, FW_NORMAL, false, "Tahoma"});
    FontHandle bold = CreateFontIndirect({-11, FW_BOLD, false, "Tahoma"});
    FontHandle large = CreateFontIndirect({-22, FW_NORMAL, false, "Tahoma"});
    ASSERT_NE(font, nullptr);
    struct CaseC {
        FontHandle font;
        const char* text;
        int32_t width;
    } cases[] = {
        {font, "", 0},     {font, "i", 2},     {font, "W", 10},       {font, "Wii", 14},
        {bold, "Wii", 17}, {large, "Wii", 28}, {font, "\xC3\xA9", 6},  // one character
        {font, "\xC3", 6}, {font, "a\nb", 12},
    };
    // The cases trace fixed advances: "i" is 2 and "W" is 10, so "Wii" is 10 + 2 + 2 = 14. The
    // same text is 17 in bold and 28 at double height. The two-byte UTF-8 character and a lone
    // lead byte both measure 6.
    for (const CaseC& c : cases) {
        SizeC size;
        ASSERT_TRUE(GetTextExtent(c.font, c.text, &size)) << c.text;
        EXPECT_EQ(size.cx, c.width) << c.text;
    }
    // Splitting a text never changes its width: layouts can add the parts.
    SizeC whole, left, right;
    GetTextExtent(font, "Previous Gallery", &whole);
    GetTextExtent(font, "Previous ", &left);
    GetTextExtent(font, "Gallery", &right);
    EXPECT_EQ(whole.cx, left.cx + right.cx);
    EXPECT_TRUE(DeleteFont(font));
    EXPECT_TRUE(DeleteFont(bold));
    EXPECT_TRUE(DeleteFont(large));
}

TEST(Font, PositiveHeightIsTheCellHeight) {
    FontHandle font = CreateFontIndirect({13, FW_NORMAL, false, "Arial"});
    TextMetricC metrics;
    ASSERT_TRUE(GetFontTextMetrics(font, &metrics));
    EXPECT_EQ(metrics.height, 13);
    DeleteFont(font);
}

TEST(Font, StaleAndBadFontsFail) {
    FontHandle font = CreateFontIndirect({-11, FW_NORMAL, false, "Arial"});
    ASSERT_TRUE(DeleteFont(font));
    // Deleting the same handle again fails, and the measuring calls refuse the stale handle too.
    EXPECT_FALSE(DeleteFont(font));
    SizeC size;
    EXPECT_FALSE(GetTextExtent(font, "x", &size));
    TextMetricC metrics;
    EXPECT_FALSE(GetFontTextMetrics(font, &metrics));
    // A weight above 1000 is refused, so creation gives null.
    EXPECT_EQ(CreateFontIndirect({-11, 1001, false, "Arial"}), nullptr);
    // A new font never takes a handle that was given out before.
    EXPECT_NE(CreateFontIndirect({-11, FW_NORMAL, false, "Arial"}), font);
}

}  // namespace
}  // namespace platform
