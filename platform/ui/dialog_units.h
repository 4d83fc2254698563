// Dialog units: a dialog template's positions and sizes are given in units of its font, a
// quarter of the font's average character width across and an eighth of its height down. The
// dialog font of this platform, 8-point "MS Shell Dlg", has the base units 6 x 13 pixels; a
// template that asks for another point size scales them in proportion.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"
#include "platform/ui/window.h"

namespace platform {

struct DialogBaseUnitsC {
    int32_t x = 6;   // the average character width, in pixels
    int32_t y = 13;  // the character height, in pixels
    bool operator==(const DialogBaseUnitsC&) const = default;
};

// The base units of the dialog font at that point size (8 when 0 or less).
DialogBaseUnitsC DialogBaseUnitsForPointSize(int32_t pointSize);

// The base units of the dialog font in the platform's standard size, packed as the original
// gives them: the width in the low 16 bits and the height in the high 16 bits.
uint32_t GetDialogBaseUnits();

// Converts a rectangle from dialog units to pixels with the base units (rounding to the nearest
// pixel, halves away from zero).
RectC DialogUnitsToPixels(const RectC& units, const DialogBaseUnitsC& base);

// Converts a rectangle in the dialog units of the dialog's own font to pixels; false, and the
// rectangle unchanged, when it is no dialog.
bool MapDialogRect(WindowHandle dialog, RectC* rect);

}  // namespace platform
