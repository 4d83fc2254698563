/*
 * Draws text into a 100 by 40 memory bitmap and checks three things: what DT_CALCRECT measures,
 * where DrawText fills the opaque background behind the text, and which colours and modes a device
 * context keeps before and after it is deleted. CanvasC paints the bitmap in a paper colour and
 * sets a distinct background colour. Filled then finds the filled box by scanning for that colour.
 */
#include "platform/ui/text_drawing.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The paper and background colours must differ, since Filled tells the filled box apart only by
// colour.
constexpr ColorRef kPaper = MakeRgb(1, 1, 1);
constexpr ColorRef kBack = MakeRgb(200, 0, 0);

// The destructor releases the context and the bitmap it holds selected, so each canvas owns both
// for its lifetime.
struct CanvasC {
    BitmapHandle bitmap = CreateBitmap(100, 40);
    DcHandle dc = CreateCompatibleDC(nullptr);
    CanvasC() {
        SelectBitmap(dc, bitmap);
        FillRect(dc, {0, 0, 100, 40}, kPaper);
        SetBkColor(dc, kBack);
    }
    ~CanvasC() {
        DeleteDC(dc);
        DeleteBitmap(bitmap);
    }
    // The box the opaque background filled; empty when nothing was filled.
    RectC Filled() const {
        // The box starts inverted, left 100 and right 0, so the first matching pixel sets all four
        // edges; if none matches, left stays above right.
        RectC box{100, 40, 0, 0};
        const std::vector<ColorRef> pixels = GetBitmapPixels(bitmap);
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 100; ++x) {
                // Pixels come row by row, 100 to a row, hence y * 100 + x.
                if (pixels[y * 100 + x] == kBack) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
            }
        }
        return box.left > box.right ? RectC{} : box;
    }
};

TEST(TextDrawing, CalcRectFitsTheLines) {
    CanvasC canvas;
    RectC rect{5, 5, 6, 6};
    // "Download" is 48 pixels wide, "Next" 23: the wider line sets the width.
    EXPECT_EQ(DrawText(canvas.dc, "Download\nNext", &rect, DT_CALCRECT), 26);
    EXPECT_EQ(rect, (RectC{5, 5, 53, 31}));
    rect = {0, 0, 0, 0};
    // With prefix handling the ampersand only marks a key and is not measured; DT_NOPREFIX
    // measures it as a character, so the width grows.
    EXPECT_EQ(DrawText(canvas.dc, "&File", &rect, DT_CALCRECT | DT_SINGLELINE), 13);
    const int32_t withoutPrefix = rect.right;
    DrawText(canvas.dc, "&File", &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(rect.right, withoutPrefix);
    // Measuring with DT_CALCRECT paints nothing, so no background pixel appears.
    EXPECT_EQ(canvas.Filled(), RectC{});
}

TEST(TextDrawing, OpaqueBackgroundFillsTheTextsBox) {
    // "Wii" is 14 by 13. Centring gives (100 - 14) / 2 = 43 and (20 - 13) / 2 = 3, rounded down.
    // Right and bottom alignment give 100 - 14 = 86 and 20 - 13 = 7.
    struct CaseC {
        uint32_t format;
        RectC box;
    } cases[] = {
        {DT_SINGLELINE, {0, 0, 14, 13}},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, {43, 3, 57, 16}},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, {86, 7, 100, 20}},
    };
    for (const CaseC& c : cases) {
        CanvasC canvas;
        RectC rect{0, 0, 100, 20};
        EXPECT_EQ(DrawText(canvas.dc, "Wii", &rect, c.format), 13);
        EXPECT_EQ(canvas.Filled(), c.box) << c.format;
    }
    CanvasC clipped;
    // The fill is clipped to the 10 by 5 rectangle even though the text is larger.
    RectC narrow{0, 0, 10, 5};
    DrawText(clipped.dc, "Wii", &narrow, DT_SINGLELINE);
    EXPECT_EQ(clipped.Filled(), (RectC{0, 0, 10, 5}));
    CanvasC transparent;
    // SetBkMode returns the previous mode, showing that a new context starts opaque; in
    // transparent mode nothing behind the text is filled.
    EXPECT_EQ(SetBkMode(transparent.dc, TRANSPARENT), OPAQUE);
    RectC rect{0, 0, 100, 20};
    EXPECT_EQ(DrawText(transparent.dc, "Wii", &rect, DT_SINGLELINE), 13);
    EXPECT_EQ(transparent.Filled(), RectC{});
}

TEST(TextDrawing, ColoursAndModesOfAContext) {
    DcHandle dc = CreateCompatibleDC(nullptr);
    // A new context starts with text colour 0 and a white background; SetTextColor returns the old
    // colour.
    EXPECT_EQ(GetTextColor(dc), 0u);
    EXPECT_EQ(SetTextColor(dc, MakeRgb(1, 2, 3)), 0u);
    EXPECT_EQ(GetTextColor(dc), MakeRgb(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), MakeRgb(255, 255, 255));
    // Mode 7 is refused with 0, and the mode stays OPAQUE.
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    DeleteDC(dc);
    // Once the context is deleted, calls on its handle fail: CLR_INVALID, mode 0 and a DrawText
    // height of 0.
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(GetBkMode(dc), 0);
    RectC rect;
    EXPECT_EQ(DrawText(dc, "x", &rect, DT_CALCRECT), 0);
}

}  // namespace
}  // namespace platform
