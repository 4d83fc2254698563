// Reading a text value: a REG_SZ or REG_EXPAND_SZ value, taken up to its first NUL (also when
// the stored data has none), without expanding anything.
#pragma once

#include <string>

#include "platform/registry/registry.h"

namespace platform {

// The text of the value `name` of the key at `path` below `root`; false (and `text` left
// alone) when the key or value is missing or the value is of another type.
bool RegReadText(HKEY root, const std::string& path, const std::string& name, std::string* text);

}  // namespace platform
