// The fixed ids of the band object's component class, its interface and its type library.
#pragma once

#include "platform/com/guid.h"

namespace host {

// {777D0B4C-75C9-4874-ABFF-80B4BE8DC532}
inline constexpr platform::GuidC kIEHookClassId = {
    0x777D0B4C, 0x75C9, 0x4874, {0xAB, 0xFF, 0x80, 0xB4, 0xBE, 0x8D, 0xC5, 0x32}};
inline constexpr char kIEHookClassIdText[] = "{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}";

// {62F2E2B3-22F2-43bc-89C6-1312498B0F60}
inline constexpr platform::GuidC kHostTypeLibraryId = {
    0x62F2E2B3, 0x22F2, 0x43BC, {0x89, 0xC6, 0x13, 0x12, 0x49, 0x8B, 0x0F, 0x60}};

}  // namespace host
