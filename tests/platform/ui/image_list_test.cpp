/*
 * Checks image lists against bitmap resources, comparing every pixel. It covers a strip of 16 x 16
 * images masked by a key colour, greyed disabled images, refusal of images of the wrong size, and
 * masking by a PNG's alpha with no key colour. Drawn draws one image alone onto a bitmap filled
 * with the paper colour. Expected builds the wanted pixels from the strip itself, with key-colour
 * pixels swapped for the colour that should show through the mask.
 */
#include "platform/ui/image_list.h"

#include <gtest/gtest.h>

#include "platform/ui/disabled_image.h"

namespace platform {
namespace {

// Resources as in bitmap_test.cpp: 210 a strip of two 16 x 16 images (a red square in a border of
// 0x00E2F0F0, a checkerboard), 213 a 4 x 2 PNG with alpha, 215 16 x 17, 216 20 x 16.
constexpr ColorRef kBorder = 0x00E2F0F0;
constexpr ColorRef kPaper = MakeRgb(1, 2, 3);

// An image of the list drawn alone onto a 16 x 16 bitmap of the paper colour.
std::vector<ColorRef> Drawn(ImageListHandle list, int32_t index, uint32_t style) {
    // Each call makes and frees its own bitmap and DC, so every image is drawn onto fresh paper.
    BitmapHandle bitmap = CreateBitmap(16, 16);
    DcHandle dc = CreateCompatibleDC(nullptr);
    SelectBitmap(dc, bitmap);
    FillRect(dc, {0, 0, 16, 16}, kPaper);
    EXPECT_TRUE(ImageListDraw(list, index, dc, 0, 0, style));
    std::vector<ColorRef> pixels = GetBitmapPixels(bitmap);
    DeleteDC(dc);
    DeleteBitmap(bitmap);
    return pixels;
}

// The expected pixels of one 16 x 16 part of the strip, masked pixels in `masked`.
std::vector<ColorRef> Expected(BitmapHandle strip, int32_t image, ColorRef masked) {
    const std::vector<ColorRef> all = GetBitmapPixels(strip);
    std::vector<ColorRef> pixels;
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            // The strip is 32 pixels wide with its images side by side, so pixel (x, y) of image n
            // is at y * 32 + n * 16 + x. For image 1 at (3, 2): 64 + 16 + 3 = 83.
            const ColorRef c = all[y * 32 + image * 16 + x];
            pixels.push_back(c == kBorder ? masked : c);
        }
    }
    return pixels;
}

TEST(ImageList, MaskedStripDrawsTransparentlyAndAsItsMask) {
    BitmapHandle strip = LoadBitmap(nullptr, 210);
    ImageListHandle list = ImageListCreate(16, 16, ILC_COLOR32 | ILC_MASK, 4, 50);
    // The first image added gets index 0, and the 32-pixel strip splits into two images.
    ASSERT_EQ(ImageListAddMasked(list, strip, kBorder), 0);
    EXPECT_EQ(ImageListGetImageCount(list), 2);
    EXPECT_EQ(Drawn(list, 0, ILD_TRANSPARENT), Expected(strip, 0, kPaper));
    // With no background colour set, ILD_NORMAL also lets the paper show through the mask.
    EXPECT_EQ(Drawn(list, 0, ILD_NORMAL), Expected(strip, 0, kPaper));
    EXPECT_EQ(Drawn(list, 1, ILD_TRANSPARENT), Expected(strip, 1, kPaper));
    ImageListSetBkColor(list, MakeRgb(7, 7, 7));
    // Once a background colour is set, normal drawing fills the masked pixels with it instead of
    // the paper.
    EXPECT_EQ(Drawn(list, 0, ILD_NORMAL), Expected(strip, 0, MakeRgb(7, 7, 7)));
    // The mask itself is white at the key-coloured border pixel (0, 0) and black at (2, 2) inside
    // the image.
    std::vector<ColorRef> mask = Drawn(list, 0, ILD_MASK);
    EXPECT_EQ(mask[0], 0x00FFFFFFu);
    EXPECT_EQ(mask[2 * 16 + 2], 0u);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(ImageListGetIconSize(list, &width, &height));
    EXPECT_EQ(width, 16);
    ImageListDestroy(list);
    DeleteBitmap(strip);
}

TEST(ImageList, UnmaskedListPaintsTheKeyColourBlack) {
    // Without ILC_MASK there is no mask: the key colour is drawn, not left out.
    BitmapHandle strip = LoadBitmap(nullptr, 210);
    ImageListHandle list = ImageListCreate(16, 16, ILC_COLOR32, 0, 0);
    ASSERT_EQ(ImageListAddMasked(list, strip, kBorder), 0);
    EXPECT_EQ(Drawn(list, 0, ILD_TRANSPARENT), Expected(strip, 0, kBorder));
    ImageListDestroy(list);
    DeleteBitmap(strip);
}

TEST(ImageList, DisabledImageMatchesTheGeneratedGreys) {
    BitmapHandle strip = LoadBitmap(nullptr, 210);
    // Every non-key pixel is turned grey, and the key colour stays as it is, as the first-pixel
    // check below shows.
    BitmapHandle disabled = MakeDisabledBitmap(strip, kBorder);
    ASSERT_NE(disabled, nullptr);
    ImageListHandle list = ImageListCreate(16, 16, ILC_COLOR32 | ILC_MASK, 0, 50);
    ASSERT_EQ(ImageListAddMasked(list, disabled, kBorder), 0);
    // Red (200, 30, 40): g = 59.8 + 17.61 + 4.56 = 81; v = 81 + 43 = 124. The checkerboard:
    // (30, 200, 60) g = 133, v = 163; (10, 120, 250) g = 101, v = 139.
    const ColorRef red = MakeRgb(124, 124, 124);
    const ColorRef checkA = MakeRgb(163, 163, 163);
    const ColorRef checkB = MakeRgb(139, 139, 139);
    std::vector<ColorRef> expected0, expected1;
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            // The red square covers x and y from 2 to 13, and the two-pixel border is the key
            // colour, drawn as paper. The checkerboard alternates with the parity of x + y.
            const bool border = x < 2 || x > 13 || y < 2 || y > 13;
            expected0.push_back(border ? kPaper : red);
            expected1.push_back((x + y) % 2 != 0 ? checkB : checkA);
        }
    }
    EXPECT_EQ(Drawn(list, 0, ILD_NORMAL), expected0);
    EXPECT_EQ(Drawn(list, 1, ILD_NORMAL), expected1);
    EXPECT_EQ(GetBitmapPixels(disabled)[0], kBorder);
    // A null source gives a null result.
    EXPECT_EQ(MakeDisabledBitmap(nullptr, kBorder), nullptr);
    ImageListDestroy(list);
    DeleteBitmap(disabled);
    DeleteBitmap(strip);
}

TEST(ImageList, ImagesOfTheWrongSizeAreRefused) {
    ImageListHandle list = ImageListCreate(16, 16, ILC_COLOR32 | ILC_MASK, 0, 50);
    BitmapHandle wide = LoadBitmap(nullptr, 216);  // 20 x 16
    BitmapHandle tall = LoadBitmap(nullptr, 215);  // 16 x 17
    BitmapHandle small = CreateBitmap(16, 8);
    BitmapHandle strip = LoadBitmap(nullptr, 210);  // 32 x 16
    // A width of 20 and a height of 8 both differ from the list's 16 and are refused.
    EXPECT_EQ(ImageListAddMasked(list, wide, kBorder), -1);
    EXPECT_EQ(ImageListAdd(list, small, nullptr), -1);
    EXPECT_EQ(ImageListGetImageCount(list), 0);
    // A taller image keeps its top rows, as the original's lists do.
    EXPECT_EQ(ImageListAdd(list, tall, nullptr), 0);
    // The strip adds two images starting at index 1, so the count becomes 3.
    EXPECT_EQ(ImageListAddMasked(list, strip, kBorder), 1);
    EXPECT_EQ(ImageListGetImageCount(list), 3);
    EXPECT_FALSE(ImageListReplace(list, 0, wide, nullptr));
    // Index 3 is one past the last image, so this replacement fails.
    EXPECT_FALSE(ImageListReplace(list, 3, strip, nullptr));
    EXPECT_TRUE(ImageListReplace(list, 0, strip, nullptr));
    // A mask of another size than its bitmap is refused.
    EXPECT_EQ(ImageListAdd(list, strip, small), -1);
    EXPECT_FALSE(ImageListRemove(list, 5));
    EXPECT_TRUE(ImageListRemove(list, 1));
    EXPECT_EQ(ImageListGetImageCount(list), 2);
    // Index -1 removes every image.
    EXPECT_TRUE(ImageListRemove(list, -1));
    EXPECT_EQ(ImageListGetImageCount(list), 0);
    ASSERT_TRUE(ImageListDestroy(list));
    // The destroyed handle is refused: adding gives -1 and so does the count.
    EXPECT_EQ(ImageListAdd(list, strip, nullptr), -1);
    EXPECT_EQ(ImageListGetImageCount(list), -1);
    // A zero width makes no list.
    EXPECT_EQ(ImageListCreate(0, 16, 0, 0, 0), nullptr);
    for (BitmapHandle b : {wide, tall, small, strip}) {
        DeleteBitmap(b);
    }
}

TEST(ImageList, AlphaOfAPngMasksWithoutAColour) {
    BitmapHandle png = LoadBitmap(nullptr, 213);  // 4 x 2, two fully transparent pixels
    ImageListHandle list = ImageListCreate(4, 2, ILC_COLOR32 | ILC_MASK, 0, 0);
    ASSERT_EQ(ImageListAdd(list, png, nullptr), 0);
    BitmapHandle bitmap = CreateBitmap(4, 2);
    DcHandle dc = CreateCompatibleDC(nullptr);
    SelectBitmap(dc, bitmap);
    FillRect(dc, {0, 0, 4, 2}, kPaper);
    ASSERT_TRUE(ImageListDraw(list, 0, dc, 0, 0, ILD_TRANSPARENT));
    // The two fully transparent pixels leave the paper as it was; the other pixels are drawn as
    // stored.
    EXPECT_EQ(
        GetBitmapPixels(bitmap),
        (std::vector<ColorRef>{MakeRgb(255, 0, 0), kPaper, MakeRgb(255, 0, 0), MakeRgb(1, 2, 3),
                               MakeRgb(0, 255, 0), MakeRgb(0, 0, 255), kPaper, MakeRgb(9, 9, 9)}));
    // The list holds a single image, so index 1 fails to draw.
    EXPECT_FALSE(ImageListDraw(list, 1, dc, 0, 0, ILD_NORMAL));
    DeleteDC(dc);
    DeleteBitmap(bitmap);
    DeleteBitmap(png);
    ImageListDestroy(list);
}

}  // namespace
}  // namespace platform
