// Writing a resource of a module to a file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/module.h"

namespace engine {

// Writes the bytes of the module's "BINARY" resource `id` to the file at `path`, replacing a file
// that is there. The bytes go to a new file beside the target, which takes the target's place
// only once all of them are written, so a failure leaves no partial file. False when the module
// has no such resource, the resource is empty, or the file could not be written.
bool ExtractBinaryResource(platform::ModuleHandle module, uint32_t id, const std::string& path);

}  // namespace engine
