/*
 * Tests brushes on a two-pixel bitmap: a solid brush paints its colour while the hollow stock
 * brush reports success but leaves the pixel at zero. Stock and system-colour brushes give their
 * colour yet refuse deletion; a created brush deletes once, then fails to delete again or to fill.
 * Unknown stock or system-colour indices give null.
 */
#include "platform/ui/brush.h"

#include <gtest/gtest.h>

#include "platform/ui/system_colors.h"

namespace platform {
namespace {

TEST(Brush, SolidAndHollowBrushesFill) {
    BitmapHandle bitmap = CreateBitmap(2, 1);
    DcHandle dc = CreateCompatibleDC(nullptr);
    SelectBitmap(dc, bitmap);
    BrushHandle red = CreateSolidBrush(MakeRgb(255, 0, 0));
    ASSERT_TRUE(FillRectWithBrush(dc, {0, 0, 1, 1}, red));
    // NULL_BRUSH reports success but paints nothing, so pixel 1 keeps the new bitmap's 0.
    ASSERT_TRUE(FillRectWithBrush(dc, {1, 0, 2, 1}, GetStockBrush(NULL_BRUSH)));
    EXPECT_EQ(GetBitmapPixels(bitmap), (std::vector<ColorRef>{MakeRgb(255, 0, 0), 0}));
    ColorRef color = 0;
    EXPECT_FALSE(GetBrushColor(GetStockBrush(NULL_BRUSH), &color));
    EXPECT_TRUE(GetBrushColor(GetSysColorBrush(COLOR_HIGHLIGHT), &color));
    EXPECT_EQ(color, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_FALSE(DeleteBrush(GetStockBrush(WHITE_BRUSH)));
    EXPECT_FALSE(DeleteBrush(GetSysColorBrush(COLOR_WINDOW)));
    EXPECT_TRUE(DeleteBrush(red));
    EXPECT_FALSE(DeleteBrush(red));
    EXPECT_FALSE(FillRectWithBrush(dc, {0, 0, 1, 1}, red));
    EXPECT_EQ(GetStockBrush(99), nullptr);
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), MakeRgb(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0u);
    DeleteDC(dc);
    DeleteBitmap(bitmap);
}

}  // namespace
}  // namespace platform
