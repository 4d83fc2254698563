/*
 * Turns dialog units into pixels. The 8-point dialog font has base units 6 x 13, and other point
 * sizes scale both in proportion. A conversion multiplies x by base.x / 4 and y by base.y / 8,
 * rounding halves away from zero. MapDialogRect takes its base units from the dialog's own font,
 * which it looks up with GetDialogFontUnits.
 */
#include "platform/ui/dialog_units.h"

#include <cstdlib>

#include "platform/ui/dialog_box.h"

namespace platform {

namespace {

constexpr int32_t kStandardPointSize = 8;
constexpr DialogBaseUnitsC kStandardUnits{6, 13};

// value * numerator / denominator, rounded to the nearest whole number, halves away from zero.
int32_t ScaleRounded(int32_t value, int32_t numerator, int32_t denominator) {
    // The product is taken in 64 bits so that a large coordinate times a unit cannot overflow
    // before the division.
    const int64_t product = static_cast<int64_t>(value) * numerator;
    const int64_t half = denominator / 2;
    // Rounding the magnitude and then restoring the sign sends halves away from zero on both
    // sides: 3 * 6 / 4 = 4.5 gives 5, and -3 * 6 / 4 gives -5.
    return static_cast<int32_t>(product >= 0 ? (product + half) / denominator
                                             : -((-product + half) / denominator));
}

}  // namespace

DialogBaseUnitsC DialogBaseUnitsForPointSize(int32_t pointSize) {
    if (pointSize <= 0 || pointSize == kStandardPointSize) {
        return kStandardUnits;
    }
    // At 10 points, 6 * 10 / 8 = 7.5 rounds to 8, and 13 * 10 / 8 = 16.25 rounds to 16.
    return {ScaleRounded(kStandardUnits.x, pointSize, kStandardPointSize),
            ScaleRounded(kStandardUnits.y, pointSize, kStandardPointSize)};
}

uint32_t GetDialogBaseUnits() {
    return static_cast<uint32_t>(kStandardUnits.x) |
           (static_cast<uint32_t>(kStandardUnits.y) << 16);
}

RectC DialogUnitsToPixels(const RectC& units, const DialogBaseUnitsC& base) {
    return {ScaleRounded(units.left, base.x, 4), ScaleRounded(units.top, base.y, 8),
            ScaleRounded(units.right, base.x, 4), ScaleRounded(units.bottom, base.y, 8)};
}

bool MapDialogRect(WindowHandle dialog, RectC* rect) {
    const std::optional<DialogBaseUnitsC> base = GetDialogFontUnits(dialog);
    if (!base || rect == nullptr) {
        return false;
    }
    *rect = DialogUnitsToPixels(*rect, *base);
    return true;
}

}  // namespace platform
