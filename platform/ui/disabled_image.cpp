/*
 * Makes the greyed-out look of a bitmap as a new bitmap registered with AddBitmap, built from a
 * copy so that the source stays untouched.
 */
#include "platform/ui/disabled_image.h"

#include <memory>

#include "platform/ui/bitmap_record.h"

namespace platform {

BitmapHandle MakeDisabledBitmap(BitmapHandle bitmap, ColorRef transparent) {
    auto source = FindBitmap(bitmap);
    if (source == nullptr) {
        return nullptr;
    }
    auto result = std::make_shared<BitmapRecordC>(*source);
    // Only the low 24 colour bits are compared, so the top byte plays no part in matching the
    // transparent colour.
    const uint32_t key = transparent & 0x00FFFFFFu;
    for (uint32_t& pixel : result->pixels) {
        const uint32_t color = pixel & 0x00FFFFFFu;
        if (color == key) {
            continue;
        }
        // Integer arithmetic gives the exact integer part of the weighted sum.
        const uint32_t grey =
            (299 * RedOf(color) + 587 * GreenOf(color) + 114 * BlueOf(color)) / 1000;
        // This lifts the grey a quarter of the way to white. Pure red gives g = 76 and v = 76 + 44
        // = 120.
        const uint32_t value = grey + (255 - grey) / 4;
        // The pixel's top byte is kept unchanged.
        pixel = (pixel & 0xFF000000u) | MakeRgb(value, value, value);
    }
    return AddBitmap(std::move(result));
}

}  // namespace platform
