/*
 * Exercises the drawing layer through a small fixture that creates a bitmap, selects it into a
 * memory device context and fills it with one colour. The tests check three things: fills, pixel
 * reads and writes, and copies are clipped to the selected bitmap; a copy within one bitmap reads
 * the pixels as they were before the copy; and fonts can be selected and measured. Drawing through
 * a deleted bitmap or context reports failure or CLR_INVALID.
 */
#include "platform/ui/device_context.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The key colour for transparent copies: TransparentBlt leaves the destination unchanged wherever
// the source pixel has exactly this value.
constexpr ColorRef kKey = MakeRgb(255, 0, 255);

// Owns one bitmap and one context for a test. The constructor selects the bitmap and paints it.
// The destructor releases the two in the reverse order of their creation.
struct PaintedC {
    BitmapHandle bitmap = nullptr;
    DcHandle dc = nullptr;

    PaintedC(int32_t width, int32_t height, ColorRef color) {
        bitmap = CreateBitmap(width, height);
        dc = CreateCompatibleDC(nullptr);
        SelectBitmap(dc, bitmap);
        FillRect(dc, {0, 0, width, height}, color);
    }
    ~PaintedC() {
        DeleteDC(dc);
        DeleteBitmap(bitmap);
    }
};

TEST(DeviceContext, FillsAndReadsPixelsClippedToTheBitmap) {
    PaintedC target(4, 3, MakeRgb(1, 2, 3));
    // The rectangle is left, top, right, bottom, with right and bottom exclusive. Clipped to the
    // 4x3 bitmap it covers columns 0-1 of rows 1-2, so (1,2) changes while (2,2) and row 0 keep
    // the first colour, and FillRect still reports success.
    EXPECT_TRUE(FillRect(target.dc, {-5, 1, 2, 99}, MakeRgb(9, 8, 7)));
    EXPECT_EQ(GetPixel(target.dc, 0, 0), MakeRgb(1, 2, 3));
    EXPECT_EQ(GetPixel(target.dc, 1, 2), MakeRgb(9, 8, 7));
    EXPECT_EQ(GetPixel(target.dc, 2, 2), MakeRgb(1, 2, 3));
    // A coordinate equal to the width, or below zero, lies outside the bitmap and reads as
    // CLR_INVALID.
    EXPECT_EQ(GetPixel(target.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(target.dc, 0, -1), CLR_INVALID);
    // SetPixel returns the colour it set, or CLR_INVALID when the point is outside; row 3 is past
    // the last of three rows.
    EXPECT_EQ(SetPixel(target.dc, 3, 2, MakeRgb(5, 5, 5)), MakeRgb(5, 5, 5));
    EXPECT_EQ(SetPixel(target.dc, 3, 3, MakeRgb(5, 5, 5)), CLR_INVALID);
    // Pixels are stored row by row, so (3,2) in a bitmap 4 wide sits at index 2 * 4 + 3 = 11.
    EXPECT_EQ(GetBitmapPixels(target.bitmap)[11], MakeRgb(5, 5, 5));
}

TEST(DeviceContext, CopiesAndTransparentCopies) {
    PaintedC source(3, 3, MakeRgb(10, 20, 30));
    SetPixel(source.dc, 1, 1, kKey);
    PaintedC plain(4, 4, 0);
    PaintedC keyed(4, 4, 0);
    ASSERT_TRUE(BitBlt(plain.dc, 1, 1, 3, 3, source.dc, 0, 0));
    ASSERT_TRUE(TransparentBlt(keyed.dc, 1, 1, 3, 3, source.dc, 0, 0, kKey));
    // The 3x3 source lands at (1,1) in both targets, so its key pixel (1,1) maps to (2,2). The
    // plain copy puts the key colour there, the keyed copy leaves the 0 beneath, and (0,0) lies
    // outside both copies.
    EXPECT_EQ(GetPixel(plain.dc, 0, 0), 0u);
    EXPECT_EQ(GetPixel(plain.dc, 2, 2), kKey);
    EXPECT_EQ(GetPixel(keyed.dc, 2, 2), 0u);
    EXPECT_EQ(GetPixel(keyed.dc, 3, 3), MakeRgb(10, 20, 30));
    // A copy hanging over every edge copies what lies inside both bitmaps.
    ASSERT_TRUE(BitBlt(plain.dc, -2, -2, 10, 10, source.dc, -1, -1));
    // Destination x = -2 + k pairs with source x = -1 + k, so destination (0,0) takes source
    // (1,1), the key pixel, and (1,1) takes source (2,2).
    EXPECT_EQ(GetPixel(plain.dc, 0, 0), kKey);
    EXPECT_EQ(GetPixel(plain.dc, 1, 1), MakeRgb(10, 20, 30));
}

TEST(DeviceContext, CopyWithinOneBitmapReadsTheOldPixels) {
    PaintedC one(4, 1, 0);
    for (int32_t x = 0; x < 4; ++x) {
        SetPixel(one.dc, x, 0, MakeRgb(x, 0, 0));
    }
    // Pixels 0-2 are copied onto 1-3 of the same row. The result 0, 0, 1, 2 shows each destination
    // got its source value from before the copy; a left-to-right pixel loop would have produced 0,
    // 0, 0, 0.
    ASSERT_TRUE(BitBlt(one.dc, 1, 0, 3, 1, one.dc, 0, 0));
    EXPECT_EQ(GetBitmapPixels(one.bitmap),
              (std::vector<ColorRef>{0, 0, MakeRgb(1, 0, 0), MakeRgb(2, 0, 0)}));
}

TEST(DeviceContext, SelectsFontsAndMeasures) {
    DcHandle dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetCurrentFont(dc), GetDefaultGuiFont());
    // A fresh context holds the default GUI font, and SelectFont returns that font as the one it
    // replaces.
    FontHandle bold = CreateFontIndirect({-11, FW_BOLD, false, "MS Shell Dlg"});
    EXPECT_EQ(SelectFont(dc, bold), GetDefaultGuiFont());
    SizeC size;
    ASSERT_TRUE(GetTextExtentPoint(dc, "Wii", &size));
    EXPECT_EQ(size, (SizeC{17, 13}));
    TextMetricC metrics;
    ASSERT_TRUE(GetTextMetrics(dc, &metrics));
    EXPECT_EQ(metrics.weight, FW_BOLD);
    // An unknown handle is refused with nullptr and leaves the bold font selected.
    EXPECT_EQ(SelectFont(dc, reinterpret_cast<FontHandle>(12345)), nullptr);
    EXPECT_EQ(GetCurrentFont(dc), bold);
    DeleteDC(dc);
    DeleteFont(bold);
}

TEST(DeviceContext, StaleObjectsDrawNothing) {
    DcHandle dc = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(FillRect(dc, {0, 0, 1, 1}, 0));  // no bitmap yet
    BitmapHandle bitmap = CreateBitmap(2, 2);
    // SelectBitmap returns the previously selected bitmap, which is none for a fresh context.
    EXPECT_EQ(SelectBitmap(dc, bitmap), nullptr);
    EXPECT_EQ(GetCurrentBitmap(dc), bitmap);
    // The bitmap is deleted while still selected. Fills and reads through the context then fail,
    // and the dead handle cannot be selected again.
    DeleteBitmap(bitmap);
    EXPECT_FALSE(FillRect(dc, {0, 0, 1, 1}, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(SelectBitmap(dc, bitmap), nullptr);
    // A context can be deleted only once; afterwards every call through its handle reports
    // failure.
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0));
    SizeC size;
    EXPECT_FALSE(GetTextExtentPoint(dc, "x", &size));
}

}  // namespace
}  // namespace platform
