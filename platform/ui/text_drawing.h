// Text drawn into a device context with its selected font, colours and background mode. There
// is no glyph rasteriser: where a text goes is computed exactly from the font's metrics, and an
// opaque background fills the text's box, but the glyphs themselves leave no pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/device_context.h"

namespace platform {

constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_TOP = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
constexpr uint32_t DT_VCENTER = 0x0004;
constexpr uint32_t DT_BOTTOM = 0x0008;
constexpr uint32_t DT_SINGLELINE = 0x0020;
constexpr uint32_t DT_NOCLIP = 0x0100;
constexpr uint32_t DT_CALCRECT = 0x0400;
constexpr uint32_t DT_NOPREFIX = 0x0800;

// Draws the text in the rectangle: one line with DT_SINGLELINE (placed vertically by DT_VCENTER
// or DT_BOTTOM), else one line per "\n"; each line placed by DT_CENTER or DT_RIGHT. With
// DT_CALCRECT nothing is drawn and the rectangle's right and bottom are set to fit the text.
// Without DT_NOPREFIX ampersands mark keys (text_metrics.h). Gives the text's height, 0 when
// `dc` is no context or `rect` is none.
int32_t DrawText(DcHandle dc, std::string_view text, RectC* rect, uint32_t format);

}  // namespace platform
