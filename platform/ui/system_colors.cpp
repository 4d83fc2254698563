/*
 * Maps colour indexes to fixed RGB values through one switch, which GetSysColor and
 * GetSysColorBrush both use, so the two agree on which indexes exist.
 */
#include "platform/ui/system_colors.h"

#include <optional>

namespace platform {

namespace {

// Unlisted indexes such as 2, 3 or 9 give none. Several indexes share a value: for example, every
// text index and COLOR_BACKGROUND are black.
std::optional<ColorRef> Lookup(int index) {
    switch (index) {
        case COLOR_SCROLLBAR:
            return MakeRgb(200, 200, 200);
        case COLOR_BACKGROUND:
            return MakeRgb(0, 0, 0);
        case COLOR_MENU:
        case COLOR_BTNFACE:
            return MakeRgb(240, 240, 240);
        case COLOR_WINDOW:
        case COLOR_HIGHLIGHTTEXT:
        case COLOR_BTNHIGHLIGHT:
            return MakeRgb(255, 255, 255);
        case COLOR_WINDOWFRAME:
        case COLOR_MENUTEXT:
        case COLOR_WINDOWTEXT:
        case COLOR_BTNTEXT:
        case COLOR_INFOTEXT:
            return MakeRgb(0, 0, 0);
        case COLOR_HIGHLIGHT:
            return MakeRgb(0, 120, 215);
        case COLOR_BTNSHADOW:
            return MakeRgb(160, 160, 160);
        case COLOR_GRAYTEXT:
            return MakeRgb(109, 109, 109);
        case COLOR_INFOBK:
            return MakeRgb(255, 255, 225);
        case COLOR_HOTLIGHT:
            return MakeRgb(0, 102, 204);
        default:
            return std::nullopt;
    }
}

}  // namespace

ColorRef GetSysColor(int index) {
    // An unknown index and a black one both give 0, so the result cannot tell them apart;
    // GetSysColorBrush can, because it gives no brush only for the unknown one.
    return Lookup(index).value_or(0);
}

BrushHandle GetSysColorBrush(int index) {
    const std::optional<ColorRef> color = Lookup(index);
    return color ? StockSolidBrush(*color) : nullptr;
}

}  // namespace platform
