// BMP files: a 14-byte file header, an information header of 40 bytes or more, an optional
// colour table or three colour masks, and the rows, bottom row first unless the height is
// negative, each padded to four bytes.
#include <array>
#include <bit>
#include <cstring>

#include "platform/ui/bitmap_decoders.h"

namespace platform {

namespace {

// The fields read below sit at fixed offsets: the pixel-data offset at 10 and the information
// header from 14.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

// The value is little-endian, so bytes 01 02 03 04 give 0x04030201. The caller must make sure four
// bytes exist at `at`.
uint32_t ReadU32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

uint16_t ReadU16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// One colour channel read through a mask and widened to eight bits.
struct ChannelC {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    // For a mask of 0x3FF00000, shift is 20 and max is 1023.
    explicit ChannelC(uint32_t m) : mask(m) {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    uint32_t Read(uint32_t value) const {
        // The result scales to 0..255: with max 1023, 512 gives 512 × 255 / 1023 = 127. An absent
        // channel (mask 0) reads 0.
        return max == 0 ? 0 : ((value & mask) >> shift) * 255 / max;
    }
};

bool IsContiguous(uint32_t mask) {
    if (mask == 0) {
        return true;
    }
    const uint32_t shifted = mask >> std::countr_zero(mask);
    // A run of ones shifted down has the form 2^k − 1, which shares no bit with the value plus
    // one. 0x0F0 gives 0xF, and 0xF & 0x10 = 0. 0x0B0 gives 0xB, and 0xB & 0xC = 8, so it is
    // refused.
    return (shifted & (shifted + 1)) == 0;
}

}  // namespace

bool LooksLikeBmp(std::string_view bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

std::shared_ptr<BitmapRecordC> DecodeBmp(std::string_view bytes) {
    // 54 bytes cover the file header and the 40-byte information header, so every fixed field up
    // to colorsUsed (offsets 46..49) can be read.
    if (!LooksLikeBmp(bytes) || bytes.size() < kFileHeaderSize + 40) {
        return nullptr;
    }
    const uint32_t pixelOffset = ReadU32(bytes, 10);
    const uint32_t headerSize = ReadU32(bytes, 14);
    // Bounding headerSize keeps tableAt within the bytes, and the subtraction cannot wrap, since
    // the size is at least 54.
    if (headerSize < 40 || headerSize > bytes.size() - kFileHeaderSize) {
        return nullptr;
    }
    const auto width = static_cast<int32_t>(ReadU32(bytes, 18));
    const auto rawHeight = static_cast<int32_t>(ReadU32(bytes, 22));
    const uint16_t planes = ReadU16(bytes, 26);
    const uint16_t bitCount = ReadU16(bytes, 28);
    const uint32_t compression = ReadU32(bytes, 30);
    const uint32_t colorsUsed = ReadU32(bytes, 46);
    // INT32_MIN has no positive counterpart, so negating it would overflow.
    if (planes != 1 || rawHeight == 0 || rawHeight == INT32_MIN) {
        return nullptr;
    }
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    // A negative or oversized width, or an oversized height, is refused here.
    auto bitmap = MakeBitmapRecord(width, height);
    if (bitmap == nullptr) {
        return nullptr;
    }

    const size_t tableAt = kFileHeaderSize + headerSize;
    std::array<uint32_t, 256> palette{};
    std::array<uint32_t, 4> masks{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    if (compression == kBiRgb) {
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
            return nullptr;
        }
        if (bitCount <= 8) {
            // colorsUsed 0 means a full table, e.g. 16 entries for 4 bits per pixel.
            const uint32_t count = colorsUsed == 0 ? (1u << bitCount) : colorsUsed;
            // Entries past count stay 0, so an index beyond the table gives black with alpha 0.
            if (count > (1u << bitCount) || tableAt + size_t{count} * 4 > bytes.size()) {
                return nullptr;
            }
            for (uint32_t i = 0; i < count; ++i) {
                // The table's entries are blue, green, red, unused: 0x00BBGGRR reversed.
                const uint32_t bgr = ReadU32(bytes, tableAt + size_t{i} * 4);
                palette[i] = ((bgr >> 16) & 0xFF) | (bgr & 0xFF00) | ((bgr & 0xFF) << 16);
            }
        }
    } else if ((compression == kBiBitfields || compression == kBiAlphaBitfields) &&
               bitCount == 32) {
        // Headers of 52 bytes or more hold the masks themselves, right after the first 40 bytes.
        // Otherwise the masks follow a 40-byte header, where the colour table would be.
        const size_t masksAt = headerSize >= 52 ? kFileHeaderSize + 40 : tableAt;
        const bool withAlpha = compression == kBiAlphaBitfields || headerSize >= 56;
        if (masksAt + (withAlpha ? 16 : 12) > bytes.size()) {
            return nullptr;
        }
        for (size_t i = 0; i < (withAlpha ? 4u : 3u); ++i) {
            masks[i] = ReadU32(bytes, masksAt + i * 4);
        }
        if (!withAlpha) {
            // Without an alpha mask, alpha reads 0, so hasAlpha stays false.
            masks[3] = 0;
        }
    } else {
        return nullptr;
    }
    // The default masks used for uncompressed data pass this check too.
    for (uint32_t mask : masks) {
        if (!IsContiguous(mask)) {
            return nullptr;
        }
    }

    // Rows are padded to four bytes: width 3 at 24 bits gives 9 bytes, rounded to 12.
    const size_t stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    // pixelOffset is compared first so the subtraction cannot wrap. stride is at most 65536 and
    // height at most 16384, so the product fits.
    if (pixelOffset > bytes.size() || stride * height > bytes.size() - pixelOffset) {
        return nullptr;
    }
    const ChannelC red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    bool anyAlpha = false;
    for (int32_t row = 0; row < height; ++row) {
        const size_t rowAt = pixelOffset + stride * static_cast<size_t>(row);
        // Bottom-up files store the last row first, so file row 0 becomes y = height − 1.
        const int32_t y = topDown ? row : height - 1 - row;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (bitCount <= 8) {
                const size_t bit = static_cast<size_t>(x) * bitCount;
                const auto byte = static_cast<unsigned char>(bytes[rowAt + bit / 8]);
                // The leftmost pixel sits in the high bits. At 4 bits, x = 0 shifts by 4 and x = 1
                // by 0.
                const uint32_t index = (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                pixel = palette[index];
            } else if (bitCount == 24) {
                const size_t at = rowAt + static_cast<size_t>(x) * 3;
                pixel = MakeRgb(static_cast<unsigned char>(bytes[at + 2]),
                                static_cast<unsigned char>(bytes[at + 1]),
                                static_cast<unsigned char>(bytes[at]));
            } else {
                const uint32_t value = ReadU32(bytes, rowAt + static_cast<size_t>(x) * 4);
                const uint32_t a = alpha.Read(value);
                // For uncompressed 32-bit data the default alpha mask reads the high byte, so any
                // non-zero high byte marks the bitmap as having alpha.
                anyAlpha = anyAlpha || a != 0;
                pixel = MakeRgb(red.Read(value), green.Read(value), blue.Read(value)) | (a << 24);
            }
            bitmap->At(x, y) = pixel;
        }
    }
    bitmap->hasAlpha = anyAlpha;
    return bitmap;
}

}  // namespace platform
