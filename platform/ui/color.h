// Colours as the original window system writes them: 0x00BBGGRR.
#pragma once

#include <cstdint>

namespace platform {

using ColorRef = uint32_t;

// No colour: a failed pixel read, or "no background" for an image list.
constexpr ColorRef CLR_INVALID = 0xFFFFFFFFu;
constexpr ColorRef CLR_NONE = 0xFFFFFFFFu;
constexpr ColorRef CLR_DEFAULT = 0xFF000000u;

constexpr ColorRef MakeRgb(uint32_t red, uint32_t green, uint32_t blue) {
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr uint32_t RedOf(ColorRef color) {
    return color & 0xFFu;
}
constexpr uint32_t GreenOf(ColorRef color) {
    return (color >> 8) & 0xFFu;
}
constexpr uint32_t BlueOf(ColorRef color) {
    return (color >> 16) & 0xFFu;
}

}  // namespace platform
