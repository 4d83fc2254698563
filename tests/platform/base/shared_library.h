// A shared library that links the platform and embeds resources of its own, as the host library
// and the plug-ins do; the platform tests use it to see what a process shares and what each
// module keeps for itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/keyboard_hooks.h"
#include "platform/base/module.h"

namespace shared_library {

// The library's own module.
platform::ModuleHandle Module();

// The BINARY resource of that number found through the library's own module; "none" when it
// has none.
std::string OwnResource(uint32_t id);

// Installs a keyboard hook on the calling thread that counts the key messages it sees and passes
// them on; gives the hook.
platform::HookHandle InstallCountingHook();
int CountedKeys();

}  // namespace shared_library
