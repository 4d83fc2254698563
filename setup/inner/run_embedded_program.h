// Writing a program that a module carries out to a file, running it to its end and deleting it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/module.h"

namespace setup {

// The resource type of the programs that the setup programs carry.
inline constexpr char kProgramResourceType[] = "BINARY";
inline constexpr int kSignalExitBase = 128;

// Writes the resource of the type "BINARY" and number `id` of `module` as the file `name` (any
// length) into a folder made for this run only (mode 0700, in the temporary folder), created
// anew and never through a link, executable by its owner alone. Only a file written whole is
// started, with `arguments` as they stand; the wait for its end handles the thread's messages.
// The file and the folder are deleted afterwards. The program's exit code when it ran to its end
// (kSignalExitBase plus the signal's number when a signal ended it, as a shell tells it); none
// when it did not run.
std::optional<int> RunEmbeddedProgram(const std::string& name, platform::ModuleHandle module,
                                      uint32_t id, const std::vector<std::string>& arguments);

}  // namespace setup
