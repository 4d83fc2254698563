// Resources embedded into a module at build time (fm_embed_resources in cmake/fetchmere.cmake),
// known by a type text and a number or a name. A lookup sees only the resources of the module it
// is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/base/module.h"

namespace platform {

// The bytes of the resource of that type and number in the module (the program for the null
// handle); none when the module has no such resource. Types compare without regard to case. The
// bytes stay valid while the module is loaded.
std::optional<std::string_view> FindResource(ModuleHandle module, std::string_view type,
                                             uint32_t id);

// The same for a resource known by its name; names compare without regard to case.
std::optional<std::string_view> FindResource(ModuleHandle module, std::string_view type,
                                             std::string_view name);

}  // namespace platform
