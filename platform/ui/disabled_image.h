// The disabled look of a toolbar image, made from its normal bitmap.
#pragma once

#include "platform/ui/bitmap.h"
#include "platform/ui/color.h"

namespace platform {

// A new bitmap of the same size: pixels of the transparent colour are copied; every other pixel
// becomes a light grey (v, v, v) from its luminance g = 0.299 R + 0.587 G + 0.114 B (integer
// part) as v = g + the integer part of (255 - g) / 4. None when it is no bitmap.
BitmapHandle MakeDisabledBitmap(BitmapHandle bitmap, ColorRef transparent);

}  // namespace platform
