// Memory device contexts: a bitmap and a font selected into a context that draws into the
// bitmap's pixels. Drawing is clipped to the bitmaps; a context without a bitmap (or whose
// bitmap was deleted) draws nothing and reads no pixel.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/bitmap.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/window.h"

namespace platform {

struct DeviceContextTag;
using DcHandle = DeviceContextTag*;

// A memory context with no bitmap and the default GUI font. `like` is accepted for the
// original's signature; every context here is a memory context.
DcHandle CreateCompatibleDC(DcHandle like);
bool DeleteDC(DcHandle dc);

// Select the bitmap (none takes it out) or the font; each gives the one selected before, none
// when there was none or `dc` is no context or the object is not a live one.
BitmapHandle SelectBitmap(DcHandle dc, BitmapHandle bitmap);
FontHandle SelectFont(DcHandle dc, FontHandle font);
BitmapHandle GetCurrentBitmap(DcHandle dc);
FontHandle GetCurrentFont(DcHandle dc);

bool FillRect(DcHandle dc, const RectC& rect, ColorRef color);
// CLR_INVALID outside the bitmap or without one.
ColorRef GetPixel(DcHandle dc, int32_t x, int32_t y);
// Gives the colour set, CLR_INVALID when nothing was set.
ColorRef SetPixel(DcHandle dc, int32_t x, int32_t y, ColorRef color);

// Copies a width x height block from (srcX, srcY) of `source` to (x, y) of `dest`.
bool BitBlt(DcHandle dest, int32_t x, int32_t y, int32_t width, int32_t height, DcHandle source,
            int32_t srcX, int32_t srcY);
// The same, leaving out every source pixel of the transparent colour.
bool TransparentBlt(DcHandle dest, int32_t x, int32_t y, int32_t width, int32_t height,
                    DcHandle source, int32_t srcX, int32_t srcY, ColorRef transparent);

// The colours and background mode that text is drawn with (text_drawing.h). A new context has
// black text on a white, opaque background. Set gives the value before; CLR_INVALID or 0 when
// `dc` is no context.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
ColorRef SetTextColor(DcHandle dc, ColorRef color);
ColorRef GetTextColor(DcHandle dc);
ColorRef SetBkColor(DcHandle dc, ColorRef color);
ColorRef GetBkColor(DcHandle dc);
// A mode other than TRANSPARENT and OPAQUE gives 0 and changes nothing.
int SetBkMode(DcHandle dc, int mode);
int GetBkMode(DcHandle dc);

// Measures with the selected font (font.h).
bool GetTextExtentPoint(DcHandle dc, std::string_view text, SizeC* size);
bool GetTextMetrics(DcHandle dc, TextMetricC* metrics);

}  // namespace platform
