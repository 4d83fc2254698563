// Brushes: a solid colour, or the hollow brush that paints nothing (the answer of a control
// that draws on a transparent background).
#pragma once

#include <cstdint>

#include "platform/ui/color.h"
#include "platform/ui/device_context.h"

namespace platform {

struct BrushTag;
using BrushHandle = BrushTag*;

// Stock brushes (GetStockBrush); they are never deleted.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;

BrushHandle CreateSolidBrush(ColorRef color);
// None for an unknown index.
BrushHandle GetStockBrush(int index);
// False for no brush and for a stock or system-colour brush.
bool DeleteBrush(BrushHandle brush);
// The brush's colour; false for the hollow brush and for no brush.
bool GetBrushColor(BrushHandle brush, ColorRef* color);

// Fills the rectangle with the brush; the hollow brush leaves it as it is. False for no brush or
// a context without a bitmap.
bool FillRectWithBrush(DcHandle dc, const RectC& rect, BrushHandle brush);

// Stock brushes made from colours by the system-colour table (system_colors.h).
BrushHandle StockSolidBrush(ColorRef color);

}  // namespace platform
