// The record behind a bitmap handle, for the drawing code of platform/ui.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/bitmap.h"

namespace platform {

struct BitmapRecordC {
    int32_t width = 0;
    int32_t height = 0;
    // 0xAABBGGRR per pixel, row by row from the top.
    std::vector<uint32_t> pixels;
    // The alpha bytes carry transparency (a PNG with alpha, a 32-bit BMP with any alpha set).
    bool hasAlpha = false;

    uint32_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An empty record of a valid size (as CreateBitmap), or none.
std::shared_ptr<BitmapRecordC> MakeBitmapRecord(int32_t width, int32_t height);

std::shared_ptr<BitmapRecordC> FindBitmap(BitmapHandle bitmap);
BitmapHandle AddBitmap(std::shared_ptr<BitmapRecordC> record);

}  // namespace platform
