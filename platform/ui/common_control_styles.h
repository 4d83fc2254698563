// Window styles that every common control (toolbar, rebar, ...) reads.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t CCS_TOP = 0x0001;
constexpr uint32_t CCS_NORESIZE = 0x0004;
constexpr uint32_t CCS_NOPARENTALIGN = 0x0008;
constexpr uint32_t CCS_NODIVIDER = 0x0040;

}  // namespace platform
