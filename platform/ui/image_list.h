// Image lists: images of one size, each with an optional mask (the pixels that are not drawn),
// added from bitmaps that hold one image or a row of them, drawn into a device context.
#pragma once

#include <cstdint>

#include "platform/ui/bitmap.h"
#include "platform/ui/color.h"
#include "platform/ui/device_context.h"

namespace platform {

struct ImageListTag;
using ImageListHandle = ImageListTag*;

// Creation flags (the colour depth is always 32 bits here).
constexpr uint32_t ILC_MASK = 0x0001;
constexpr uint32_t ILC_COLOR32 = 0x0020;

// Drawing styles.
constexpr uint32_t ILD_NORMAL = 0x0000;
constexpr uint32_t ILD_TRANSPARENT = 0x0001;
constexpr uint32_t ILD_MASK = 0x0010;

// None for an image size that no bitmap may have (bitmap.h). The list grows as images come;
// `initial` and `grow` are taken for the original's signature.
ImageListHandle ImageListCreate(int32_t width, int32_t height, uint32_t flags, int32_t initial,
                                int32_t grow);
bool ImageListDestroy(ImageListHandle list);

// Adds the images of a bitmap: its width must be a whole, non-zero number of image widths, and
// its height at least the image height (rows below it are left out, as the original does). A
// monochrome `mask` of the same size marks in white the pixels not drawn; without one the
// fully transparent pixels of a bitmap with alpha are masked. Gives the index of the first
// image added, -1 for a bitmap of the wrong size or no list or bitmap.
int32_t ImageListAdd(ImageListHandle list, BitmapHandle bitmap, BitmapHandle mask);
// The same with the mask made from the pixels of one colour, which a masked list also paints
// black in the image (as the original does).
int32_t ImageListAddMasked(ImageListHandle list, BitmapHandle bitmap, ColorRef maskColor);
// Replaces one image by the first image of the bitmap; false for a wrong index or size.
bool ImageListReplace(ImageListHandle list, int32_t index, BitmapHandle bitmap, BitmapHandle mask);
// Removes one image, or every image for -1.
bool ImageListRemove(ImageListHandle list, int32_t index);

// -1 for no list.
int32_t ImageListGetImageCount(ImageListHandle list);
bool ImageListGetIconSize(ImageListHandle list, int32_t* width, int32_t* height);
// The colour masked pixels are painted with by ILD_NORMAL; CLR_NONE (the default) leaves them
// as they are. Gives the colour before.
ColorRef ImageListSetBkColor(ImageListHandle list, ColorRef color);

// Draws one image at (x, y): ILD_NORMAL paints masked pixels in the background colour (or leaves
// them with CLR_NONE), ILD_TRANSPARENT leaves them, ILD_MASK paints the mask itself (black drawn,
// white masked). False for no list, a wrong index, or a context without a bitmap.
bool ImageListDraw(ImageListHandle list, int32_t index, DcHandle dc, int32_t x, int32_t y,
                   uint32_t style);

}  // namespace platform
