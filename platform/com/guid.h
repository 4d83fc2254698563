// Globally unique ids, which name interfaces and component classes, and their text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" as the registry keeps them.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct GuidC {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    auto operator<=>(const GuidC&) const = default;
};

// An interface id.
using IID = GuidC;

// Reads the text form: braces around 32 hexadecimal digits (either case) in groups of 8, 4, 4,
// 4 and 12 joined by "-". False, and `guid` unchanged, for any other text.
bool ParseGuid(std::string_view text, GuidC* guid);

// The text form with upper-case digits.
std::string FormatGuid(const GuidC& guid);

}  // namespace platform
