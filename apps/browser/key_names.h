// Keys named on the command line: "Right", "Ctrl+Left", "Ctrl+Shift+E", ... A name is Enter,
// Escape, Space, Tab, Backspace, Delete, Home, End, Left, Right, Up, Down or one letter or digit,
// after any of the modifiers "Ctrl+" and "Shift+"; without regard to case.
#pragma once

#include <cstdint>
#include <string>

namespace apps {

// The virtual-key code and the modifiers (platform::kWithShift, kWithControl); false for a name
// that is none of these.
bool ParseKeyName(const std::string& name, uint32_t* key, uint32_t* modifiers);

}  // namespace apps
