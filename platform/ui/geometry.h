// Sizes and points of the drawing functions (rectangles are RectC of window.h).
#pragma once

#include <cstdint>

namespace platform {

struct SizeC {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const SizeC&) const = default;
};

struct PointC {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PointC&) const = default;
};

}  // namespace platform
