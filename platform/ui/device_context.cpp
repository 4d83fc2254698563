/*
 * Implements memory device contexts as records in a handle table, each holding a selected bitmap,
 * a font and text and background colour state. Drawing calls resolve the context to its bitmap
 * record through TargetOf on every call. A bitmap that was never selected, or that FindBitmap no
 * longer finds, therefore makes them fail or return CLR_INVALID. Both block copies share
 * CopyBlock's clipping loop, and a per-pixel predicate decides which source pixels are written.
 * Colours are stored with only their low 24 bits.
 */
#include "platform/ui/device_context.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/ui/bitmap_record.h"
#include "platform/ui/handle_table.h"

namespace platform {

// The defaults give a context with no bitmap and black text on an opaque white background.
struct DeviceContextRecordC {
    BitmapHandle bitmap = nullptr;
    FontHandle font = nullptr;
    ColorRef textColor = 0;
    ColorRef bkColor = 0x00FFFFFFu;
    int bkMode = OPAQUE;
};

namespace {

using DcTableC = HandleTableC<DeviceContextTag, DeviceContextRecordC>;

// A null result covers an unknown context, a context with no bitmap, and a bitmap FindBitmap
// cannot find.
std::shared_ptr<BitmapRecordC> TargetOf(DcHandle dc) {
    auto record = DcTableC::Get().Find(dc);
    return record == nullptr ? nullptr : FindBitmap(record->bitmap);
}

// Copies the block pixel by pixel, clipped to both bitmaps; `keep` decides per source pixel.
template <typename Keep>
bool CopyBlock(DcHandle dest, int32_t x, int32_t y, int32_t width, int32_t height, DcHandle source,
               int32_t srcX, int32_t srcY, Keep keep) {
    auto to = TargetOf(dest);
    auto from = TargetOf(source);
    // Negative sizes fail, while a zero width or height copies nothing and still returns true.
    if (to == nullptr || from == nullptr || width < 0 || height < 0) {
        return false;
    }
    // A copy within one bitmap reads the source block as it was before.
    const std::shared_ptr<BitmapRecordC> snapshot =
        to == from ? std::make_shared<BitmapRecordC>(*from) : from;
    // Each row and column outside either bitmap is skipped on its own, so a block partly off the
    // edge still copies its overlap; srcX = -2 with width 5 copies only block columns 2 to 4, from
    // source columns 0 to 2.
    for (int32_t row = 0; row < height; ++row) {
        const int32_t sy = srcY + row;
        const int32_t dy = y + row;
        if (sy < 0 || sy >= snapshot->height || dy < 0 || dy >= to->height) {
            continue;
        }
        for (int32_t column = 0; column < width; ++column) {
            const int32_t sx = srcX + column;
            const int32_t dx = x + column;
            if (sx < 0 || sx >= snapshot->width || dx < 0 || dx >= to->width) {
                continue;
            }
            const uint32_t pixel = snapshot->At(sx, sy);
            if (keep(pixel)) {
                to->At(dx, dy) = pixel;
            }
        }
    }
    return true;
}

}  // namespace

DcHandle CreateCompatibleDC(DcHandle) {
    auto record = std::make_shared<DeviceContextRecordC>();
    // Each new context starts with the default GUI font, so text measuring works before any
    // SelectFont.
    record->font = GetDefaultGuiFont();
    return DcTableC::Get().Add(std::move(record));
}

bool DeleteDC(DcHandle dc) {
    return DcTableC::Get().Remove(dc);
}

BitmapHandle SelectBitmap(DcHandle dc, BitmapHandle bitmap) {
    auto record = DcTableC::Get().Find(dc);
    // A null bitmap is accepted and deselects; a non-null handle must be found by FindBitmap,
    // otherwise nothing changes and null is returned.
    if (record == nullptr || (bitmap != nullptr && FindBitmap(bitmap) == nullptr)) {
        return nullptr;
    }
    return std::exchange(record->bitmap, bitmap);
}

FontHandle SelectFont(DcHandle dc, FontHandle font) {
    LogFontC info;
    auto record = DcTableC::Get().Find(dc);
    // A font that GetFontInfo cannot describe is refused, and the previous font stays selected.
    if (record == nullptr || !GetFontInfo(font, &info)) {
        return nullptr;
    }
    return std::exchange(record->font, font);
}

BitmapHandle GetCurrentBitmap(DcHandle dc) {
    auto record = DcTableC::Get().Find(dc);
    return record == nullptr ? nullptr : record->bitmap;
}

FontHandle GetCurrentFont(DcHandle dc) {
    auto record = DcTableC::Get().Find(dc);
    return record == nullptr ? nullptr : record->font;
}

bool FillRect(DcHandle dc, const RectC& rect, ColorRef color) {
    auto target = TargetOf(dc);
    if (target == nullptr) {
        return false;
    }
    // The rectangle is clamped to the bitmap: {-5, 0, 10, 3} on a bitmap 8 pixels wide fills
    // columns 0 to 7 of rows 0 to 2. An empty or inverted rectangle fills nothing but still
    // returns true.
    const int32_t left = std::max(rect.left, 0);
    const int32_t right = std::min(rect.right, target->width);
    const int32_t top = std::max(rect.top, 0);
    const int32_t bottom = std::min(rect.bottom, target->height);
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            // The top byte is cleared so that stored pixels match colour keys masked the same way
            // in TransparentBlt.
            target->At(x, y) = color & 0x00FFFFFFu;
        }
    }
    return true;
}

ColorRef GetPixel(DcHandle dc, int32_t x, int32_t y) {
    auto target = TargetOf(dc);
    if (target == nullptr || x < 0 || y < 0 || x >= target->width || y >= target->height) {
        return CLR_INVALID;
    }
    return target->At(x, y) & 0x00FFFFFFu;
}

ColorRef SetPixel(DcHandle dc, int32_t x, int32_t y, ColorRef color) {
    auto target = TargetOf(dc);
    if (target == nullptr || x < 0 || y < 0 || x >= target->width || y >= target->height) {
        return CLR_INVALID;
    }
    target->At(x, y) = color & 0x00FFFFFFu;
    // The masked colour is returned, so it differs from the argument whenever the argument's top
    // byte was set.
    return color & 0x00FFFFFFu;
}

bool BitBlt(DcHandle dest, int32_t x, int32_t y, int32_t width, int32_t height, DcHandle source,
            int32_t srcX, int32_t srcY) {
    return CopyBlock(dest, x, y, width, height, source, srcX, srcY, [](uint32_t) { return true; });
}

bool TransparentBlt(DcHandle dest, int32_t x, int32_t y, int32_t width, int32_t height,
                    DcHandle source, int32_t srcX, int32_t srcY, ColorRef transparent) {
    // Both the key and each pixel are masked, so only the 24 colour bits decide what counts as
    // transparent.
    const uint32_t key = transparent & 0x00FFFFFFu;
    return CopyBlock(dest, x, y, width, height, source, srcX, srcY,
                     [key](uint32_t pixel) { return (pixel & 0x00FFFFFFu) != key; });
}

ColorRef SetTextColor(DcHandle dc, ColorRef color) {
    auto record = DcTableC::Get().Find(dc);
    // std::exchange stores the masked colour and returns the colour set before.
    return record == nullptr ? CLR_INVALID : std::exchange(record->textColor, color & 0x00FFFFFFu);
}

ColorRef GetTextColor(DcHandle dc) {
    auto record = DcTableC::Get().Find(dc);
    return record == nullptr ? CLR_INVALID : record->textColor;
}

ColorRef SetBkColor(DcHandle dc, ColorRef color) {
    auto record = DcTableC::Get().Find(dc);
    return record == nullptr ? CLR_INVALID : std::exchange(record->bkColor, color & 0x00FFFFFFu);
}

ColorRef GetBkColor(DcHandle dc) {
    auto record = DcTableC::Get().Find(dc);
    return record == nullptr ? CLR_INVALID : record->bkColor;
}

int SetBkMode(DcHandle dc, int mode) {
    auto record = DcTableC::Get().Find(dc);
    // An unknown mode returns 0, the same answer as an unknown context.
    if (record == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    return std::exchange(record->bkMode, mode);
}

int GetBkMode(DcHandle dc) {
    auto record = DcTableC::Get().Find(dc);
    return record == nullptr ? 0 : record->bkMode;
}

bool GetTextExtentPoint(DcHandle dc, std::string_view text, SizeC* size) {
    auto record = DcTableC::Get().Find(dc);
    // False when the context is unknown or the font cannot measure the text.
    return record != nullptr && GetTextExtent(record->font, text, size);
}

bool GetTextMetrics(DcHandle dc, TextMetricC* metrics) {
    auto record = DcTableC::Get().Find(dc);
    return record != nullptr && GetFontTextMetrics(record->font, metrics);
}

}  // namespace platform
