// ICO files: a directory of images of several sizes, each a PNG file or a device-independent
// bitmap whose height counts twice, its colour rows followed by a one-bit mask (1: not drawn).
#include <cstdlib>
#include <string>

#include "platform/ui/bitmap_decoders.h"

namespace platform {

namespace {

// The directory opens with two-byte fields: reserved (0), type (1) and the image count at 4. Each
// entry of 16 bytes follows, holding the width byte at 0, the bit count at 6, the length at 8 and
// the offset at 12.
constexpr size_t kDirectoryHeaderSize = 6;
constexpr size_t kDirectoryEntrySize = 16;
// The BMP file header built in front of an entry's bitmap so DecodeBmp can read it.
constexpr size_t kFileHeaderSize = 14;

// Reads from the highest byte down, shifting each one in, so bytes 0x34 0x12 with count 2 give
// 0x1234. Nothing is bounds-checked, so callers' size tests must cover at+count.
uint32_t ReadLe(std::string_view bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The string must already hold at+4 bytes.
void PutLe(std::string* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        (*bytes)[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The colour part read as a BMP file, then the mask applied as alpha.
std::shared_ptr<BitmapRecordC> DecodeIconDib(std::string_view dib) {
    // 40 bytes is the smallest header, and every field read below lies within it.
    if (dib.size() < 40) {
        return nullptr;
    }
    const uint32_t headerSize = ReadLe(dib, 0, 4);
    const auto width = static_cast<int32_t>(ReadLe(dib, 4, 4));
    const auto doubleHeight = static_cast<int32_t>(ReadLe(dib, 8, 4));
    const uint32_t bitCount = ReadLe(dib, 14, 2);
    const uint32_t colorsUsed = ReadLe(dib, 32, 4);
    if (headerSize < 40 || headerSize > dib.size() || width < 1 || doubleHeight < 2 ||
        doubleHeight % 2 != 0 || bitCount == 0 || bitCount > 32 ||
        (bitCount <= 8 && colorsUsed > (1u << bitCount))) {
        return nullptr;
    }
    const int32_t height = doubleHeight / 2;
    // Four bytes per palette entry, with a zero colorsUsed meaning all 2^bitCount colours. For
    // example, 4 bits with colorsUsed 0 give 64 bytes.
    const size_t paletteSize =
        bitCount <= 8 ? size_t{4} * (colorsUsed != 0 ? colorsUsed : (1u << bitCount)) : 0;
    const size_t colorAt = headerSize + paletteSize;
    std::string file(kFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    PutLe(&file, 2, static_cast<uint32_t>(kFileHeaderSize + dib.size()));
    // The pixel-data offset points past both headers and the palette.
    PutLe(&file, 10, static_cast<uint32_t>(kFileHeaderSize + colorAt));
    file.append(dib);
    // The height field (DIB offset 8, after the 14 prefixed bytes) is halved so DecodeBmp reads
    // only the colour rows. A 32x64 entry becomes 32 high.
    PutLe(&file, kFileHeaderSize + 8, static_cast<uint32_t>(height));
    auto bitmap = DecodeBmp(file);
    if (bitmap == nullptr) {
        return nullptr;
    }
    // Rows are padded to four bytes. A width of 20 at 24 bits gives (480+31)/32*4 = 60 bytes per
    // colour row and 4 bytes per mask row.
    const size_t colorStride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
    const size_t maskAt = colorAt + colorStride * height;
    // The whole mask must fit after the colour rows, with the test written as a subtraction so it
    // cannot overflow. An image with neither a mask nor alpha is refused.
    const bool hasMask = maskAt <= dib.size() && maskStride * height <= dib.size() - maskAt;
    if (!hasMask && !bitmap->hasAlpha) {
        return nullptr;
    }
    for (int32_t row = 0; row < height; ++row) {
        // Rows are stored bottom-up, so mask row 0 belongs to y = height-1.
        const int32_t y = height - 1 - row;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t& pixel = bitmap->At(x, y);
            // Bit 7 of each mask byte is the leftmost of its eight pixels.
            const bool hidden =
                hasMask && ((static_cast<unsigned char>(dib[maskAt + maskStride * row + x / 8]) >>
                             (7 - x % 8)) &
                            1) != 0;
            if (hidden) {
                pixel &= 0x00FFFFFFu;
            } else if (!bitmap->hasAlpha) {
                pixel |= 0xFF000000u;
            }
        }
    }
    bitmap->hasAlpha = true;
    return bitmap;
}

}  // namespace

bool LooksLikeIco(std::string_view bytes) {
    return bytes.size() >= kDirectoryHeaderSize && ReadLe(bytes, 0, 2) == 0 &&
           ReadLe(bytes, 2, 2) == 1;
}

std::shared_ptr<BitmapRecordC> DecodeIco(std::string_view bytes, int32_t size) {
    if (!LooksLikeIco(bytes)) {
        return nullptr;
    }
    const uint32_t count = ReadLe(bytes, 4, 2);
    if (count == 0 || kDirectoryHeaderSize + kDirectoryEntrySize * count > bytes.size()) {
        return nullptr;
    }
    // The entry nearest the size asked for; of equals, the one with the most colours.
    size_t best = 0;
    // Starts at the largest distance so the first entry always becomes the first choice.
    int32_t bestDistance = INT32_MAX;
    uint32_t bestBits = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = kDirectoryHeaderSize + kDirectoryEntrySize * i;
        // A width byte of 0 counts as 256.
        const int32_t width = bytes[at] == 0 ? 256 : static_cast<unsigned char>(bytes[at]);
        const int32_t distance = std::abs(width - size);
        const uint32_t bits = ReadLe(bytes, at + 6, 2);
        // Asking 40 among widths 16, 32 and 48 ties 32 and 48 at distance 8. The one with more
        // bits per pixel wins, and on equal bits the earlier entry stays.
        if (distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            best = at;
            bestDistance = distance;
            bestBits = bits;
        }
    }
    const uint32_t length = ReadLe(bytes, best + 8, 4);
    const uint32_t offset = ReadLe(bytes, best + 12, 4);
    // Written as a subtraction so offset plus length cannot overflow.
    if (offset > bytes.size() || length > bytes.size() - offset) {
        return nullptr;
    }
    const std::string_view image = bytes.substr(offset, length);
    return LooksLikePng(image) ? DecodePng(image) : DecodeIconDib(image);
}

}  // namespace platform
