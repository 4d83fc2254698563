#include "platform/ui/bitmap.h"

#include <gtest/gtest.h>

#include "platform/base/resources.h"
#include "platform/ui/bitmap_decoders.h"
#include "platform/ui/image_list.h"

namespace platform {
namespace {

// The resources of this program (graphics_data/): 210 a 24-bit BMP strip of two 16 x 16 images,
// the first a red square inside a 2-pixel border of 0x00E2F0F0, the second a checkerboard;
// 211 the same cut short; 212 an RLE-compressed BMP; 213 a 4 x 2 PNG with alpha; 214 bytes of
// another format; 215 a 16 x 17 BMP; 216 a 20 x 16 BMP.
constexpr ColorRef kBorder = 0x00E2F0F0;
constexpr ColorRef kRed = MakeRgb(200, 30, 40);
constexpr ColorRef kCheckA = MakeRgb(30, 200, 60);
constexpr ColorRef kCheckB = MakeRgb(10, 120, 250);

TEST(Bitmap, LoadsABmpResourceTopRowFirst) {
    BitmapHandle bitmap = LoadBitmap(nullptr, 210);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GetBitmapSize(bitmap), (SizeC{32, 16}));
    const std::vector<ColorRef> pixels = GetBitmapPixels(bitmap);
    ASSERT_EQ(pixels.size(), 32u * 16u);
    EXPECT_EQ(pixels[0], kBorder);
    EXPECT_EQ(pixels[2 * 32 + 2], kRed);
    EXPECT_EQ(pixels[13 * 32 + 13], kRed);
    EXPECT_EQ(pixels[14 * 32 + 13], kBorder);
    EXPECT_EQ(pixels[16], kCheckA);
    EXPECT_EQ(pixels[17], kCheckB);
    EXPECT_EQ(pixels[32 + 16], kCheckB);
    EXPECT_TRUE(DeleteBitmap(bitmap));
    EXPECT_FALSE(DeleteBitmap(bitmap));
    EXPECT_EQ(GetBitmapSize(bitmap), (SizeC{0, 0}));
    EXPECT_TRUE(GetBitmapPixels(bitmap).empty());
}

TEST(Bitmap, LoadsAPngResourceWithItsColours) {
    BitmapHandle bitmap = LoadBitmap(nullptr, 213);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GetBitmapSize(bitmap), (SizeC{4, 2}));
    EXPECT_EQ(GetBitmapPixels(bitmap),
              (std::vector<ColorRef>{MakeRgb(255, 0, 0), 0, MakeRgb(255, 0, 0), MakeRgb(1, 2, 3),
                                     MakeRgb(0, 255, 0), MakeRgb(0, 0, 255), 0, MakeRgb(9, 9, 9)}));
    DeleteBitmap(bitmap);
}

TEST(Bitmap, BadResourcesGiveNoBitmap) {
    EXPECT_EQ(LoadBitmap(nullptr, 211), nullptr);  // truncated
    EXPECT_EQ(LoadBitmap(nullptr, 212), nullptr);  // compressed
    EXPECT_EQ(LoadBitmap(nullptr, 214), nullptr);  // another format
    EXPECT_EQ(LoadBitmap(nullptr, 999), nullptr);  // none
}

TEST(Bitmap, EveryCutOfAFileFails) {
    auto bmp = FindResource(nullptr, "BITMAP", 210);
    auto png = FindResource(nullptr, "PNG", 213);
    ASSERT_TRUE(bmp && png);
    // A PNG whose pixels are all there reads without its closing 12-byte IEND chunk.
    const std::pair<std::string_view, size_t> files[] = {{*bmp, 0}, {*png, 12}};
    for (const auto& [bytes, optionalTail] : files) {
        for (size_t size = 0; size < bytes.size() - optionalTail; ++size) {
            BitmapHandle bitmap = DecodeBitmap(bytes.substr(0, size));
            EXPECT_EQ(bitmap, nullptr) << size;
            DeleteBitmap(bitmap);
        }
        BitmapHandle whole = DecodeBitmap(bytes);
        EXPECT_NE(whole, nullptr);
        DeleteBitmap(whole);
    }
}

TEST(Bitmap, HeaderFieldsOutOfRangeFail) {
    auto bmp = FindResource(nullptr, "BITMAP", 210);
    ASSERT_TRUE(bmp);
    struct CaseC {
        size_t at;
        uint32_t value;
    } cases[] = {
        {10, 0xFFFFFFF0u},  // pixel data beyond the file
        {14, 12},           // the old core header
        {14, 0x7FFFFFFFu},  // header larger than the file
        {18, 0},            // no width
        {18, 0x80000000u},  // negative width
        {22, 0},            // no height
        {22, 0x7FFFFFFFu},  // height beyond the limit
        {28, 16},           // 16 bits per pixel without masks
    };
    for (const CaseC& c : cases) {
        std::string bytes(*bmp);
        for (int i = 0; i < 4 && c.at + i < bytes.size(); ++i) {
            if (c.at == 28 && i >= 2) {
                break;
            }
            bytes[c.at + i] = static_cast<char>((c.value >> (8 * i)) & 0xFF);
        }
        EXPECT_EQ(DecodeBitmap(bytes), nullptr) << c.at;
    }
}

TEST(Bitmap, TopDownBmpKeepsItsRowOrder) {
    auto bmp = FindResource(nullptr, "BITMAP", 215);
    ASSERT_TRUE(bmp);
    BitmapHandle bottomUp = DecodeBitmap(*bmp);
    // Negating the height and reversing the rows gives the same picture.
    std::string bytes(*bmp);
    const int32_t height = -17;
    for (int i = 0; i < 4; ++i) {
        bytes[22 + i] = static_cast<char>((static_cast<uint32_t>(height) >> (8 * i)) & 0xFF);
    }
    const size_t stride = 16 * 3;
    std::string rows = bytes.substr(54);
    for (int y = 0; y < 17; ++y) {
        bytes.replace(54 + y * stride, stride, rows.substr((16 - y) * stride, stride));
    }
    BitmapHandle topDown = DecodeBitmap(bytes);
    ASSERT_NE(topDown, nullptr);
    EXPECT_EQ(GetBitmapPixels(topDown), GetBitmapPixels(bottomUp));
    EXPECT_EQ(GetBitmapPixels(topDown)[16], MakeRgb(0, 15, 100));
    DeleteBitmap(topDown);
    DeleteBitmap(bottomUp);
}

// Icon 400 (graphics_data/two_sizes.ico): a 16 x 16 24-bit image whose mask hides the left
// column, its colours (16 x, 16 y, 50), and a 32 x 32 PNG of (10, 20, 30). 401 is cut short.
TEST(Bitmap, IconsGiveTheNearestSizeWithTheirMask) {
    struct CaseC {
        int32_t size;
        SizeC expected;
    } cases[] = {{16, {16, 16}}, {20, {16, 16}}, {32, {32, 32}}, {48, {32, 32}}};
    for (const CaseC& c : cases) {
        BitmapHandle icon = LoadIcon(nullptr, 400, c.size);
        EXPECT_EQ(GetBitmapSize(icon), c.expected) << c.size;
        DeleteBitmap(icon);
    }
    BitmapHandle icon = LoadIcon(nullptr, 400, 16);
    EXPECT_EQ(GetBitmapPixels(icon)[3 * 16 + 5], MakeRgb(80, 48, 50));
    ImageListHandle list = ImageListCreate(16, 16, ILC_COLOR32 | ILC_MASK, 0, 0);
    ASSERT_EQ(ImageListAdd(list, icon, nullptr), 0);
    BitmapHandle canvas = CreateBitmap(16, 16);
    DcHandle dc = CreateCompatibleDC(nullptr);
    SelectBitmap(dc, canvas);
    FillRect(dc, {0, 0, 16, 16}, MakeRgb(1, 1, 1));
    ASSERT_TRUE(ImageListDraw(list, 0, dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(dc, 0, 7), MakeRgb(1, 1, 1));  // masked
    EXPECT_EQ(GetPixel(dc, 1, 7), MakeRgb(16, 112, 50));
    DeleteDC(dc);
    DeleteBitmap(canvas);
    ImageListDestroy(list);
    DeleteBitmap(icon);
    EXPECT_EQ(LoadIcon(nullptr, 401, 16), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, 402, 16), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, 210, 16), nullptr);  // a bitmap is no icon
}

TEST(Bitmap, EveryCutOfAnIconFailsForTheImageItCuts) {
    auto ico = FindResource(nullptr, "ICON", 400);
    ASSERT_TRUE(ico);
    // The 16 x 16 image lies from byte 38 to byte 38 + 40 + 768 + 64; the PNG follows it.
    const size_t dibEnd = 38 + 40 + 16 * 16 * 3 + 16 * 4;
    for (size_t size = 0; size < ico->size(); ++size) {
        const std::string_view cut = ico->substr(0, size);
        EXPECT_EQ(DecodeIco(cut, 32), nullptr) << size;
        if (size < dibEnd) {
            EXPECT_EQ(DecodeIco(cut, 16), nullptr) << size;
        }
    }
    EXPECT_NE(DecodeIco(ico->substr(0, dibEnd), 16), nullptr);
    // A colour count beyond the bit depth, and a directory entry beyond the file.
    std::string bytes(*ico);
    bytes[38 + 14] = 8;       // 8 bits per pixel...
    bytes[38 + 32] = '\x01';  // ...with 257 colours
    bytes[38 + 33] = '\x01';
    EXPECT_EQ(DecodeIco(bytes, 16), nullptr);
    bytes = std::string(*ico);
    bytes[4] = 3;  // three entries, the third one's directory bytes are the first image's
    EXPECT_NE(DecodeIco(bytes, 16), nullptr);
    bytes[4] = static_cast<char>(0xFF);
    EXPECT_EQ(DecodeIco(bytes, 16), nullptr);
}

TEST(Bitmap, EmptyBitmapsAndCopies) {
    EXPECT_EQ(CreateBitmap(0, 5), nullptr);
    EXPECT_EQ(CreateBitmap(5, -1), nullptr);
    EXPECT_EQ(CreateBitmap(kMaxBitmapSide + 1, 1), nullptr);
    EXPECT_EQ(CreateBitmap(kMaxBitmapSide, kMaxBitmapSide), nullptr);
    BitmapHandle bitmap = CreateBitmap(3, 2);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GetBitmapPixels(bitmap), std::vector<ColorRef>(6, 0));
    BitmapHandle copy = CopyBitmap(bitmap);
    EXPECT_NE(copy, bitmap);
    EXPECT_EQ(GetBitmapSize(copy), (SizeC{3, 2}));
    DeleteBitmap(bitmap);
    EXPECT_EQ(CopyBitmap(bitmap), nullptr);
    DeleteBitmap(copy);
}

}  // namespace
}  // namespace platform
