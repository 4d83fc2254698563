// Bitmaps: 32-bit pixel arrays in memory, top row first, loaded from a module's resources (BMP
// under the type "BITMAP", PNG under the type "PNG") or made empty. They are drawn through memory
// device contexts (device_context.h) and image lists (image_list.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/module.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

namespace platform {

struct BitmapTag;
using BitmapHandle = BitmapTag*;

// The largest width or height of a bitmap, and the most pixels it may have.
constexpr int32_t kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 24;

// A bitmap of that size with every pixel black; none for a side outside 1..kMaxBitmapSide or
// more than kMaxBitmapPixels pixels (so that no file can make the decoders take more memory).
BitmapHandle CreateBitmap(int32_t width, int32_t height);

// The bitmap resource with that number in the module (the program for the null handle): a
// "BITMAP" resource holding a BMP file, else a "PNG" resource. None when there is neither, or the
// bytes are truncated, malformed or of a format that is not read (BMP: uncompressed 1, 4, 8, 24
// and 32 bits per pixel and 32 bits with bit fields; PNG: every kind).
BitmapHandle LoadBitmap(ModuleHandle module, uint32_t id);

// An icon resource (type "ICON", an ICO file) as a bitmap: the image nearest `size` pixels
// wide, with alpha 0 in the pixels its mask leaves out, so that an image list (ImageListAdd
// without a mask) leaves them out too. None as for LoadBitmap.
BitmapHandle LoadIcon(ModuleHandle module, uint32_t id, int32_t size);

// A bitmap from the bytes of a BMP or a PNG file, told apart by their signatures; as LoadBitmap.
BitmapHandle DecodeBitmap(std::string_view bytes);

// A copy with its own pixels; none when it is no bitmap.
BitmapHandle CopyBitmap(BitmapHandle bitmap);

// False when it is no bitmap. A device context that has it selected can draw no more into it.
bool DeleteBitmap(BitmapHandle bitmap);

// {0, 0} when it is no bitmap.
SizeC GetBitmapSize(BitmapHandle bitmap);

// The colours of all pixels, row by row from the top; empty when it is no bitmap.
std::vector<ColorRef> GetBitmapPixels(BitmapHandle bitmap);

}  // namespace platform
