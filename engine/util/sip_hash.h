// SipHash-2-4 with its 128-bit output: a keyed hash whose values cannot be steered by whoever
// chooses the text without knowing the key.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

using SipKeyT = std::array<uint64_t, 2>;     // the key's two little-endian halves
using SipDigestT = std::array<uint64_t, 2>;  // the output's two little-endian halves

SipDigestT SipHash128(const SipKeyT& key, std::string_view text);

}  // namespace engine
