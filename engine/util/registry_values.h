// Small typed readers and writers of single registry values, addressed by a root key, the path
// of a key below it and the value's name. Keys are opened and closed within each call.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry/registry.h"

namespace engine {

// Writes `text` (an empty text for none) as REG_SZ with its terminating NUL, creating the key
// and its missing parents. True when the value was written; a failure is logged with its
// reason.
[[nodiscard]] bool RegWriteString(platform::HKEY root, const std::string& path,
                                  const std::string& name, const char* text);

// The text of a REG_SZ or REG_EXPAND_SZ value (the latter not expanded), up to its first NUL.
// An empty text when the key or value is missing, has another type or cannot be read.
std::string RegReadString(platform::HKEY root, const std::string& path, const std::string& name);

// Writes `value` as REG_DWORD, creating the key and its missing parents. True when the value
// was written; a failure is logged with its reason.
[[nodiscard]] bool RegWriteDword(platform::HKEY root, const std::string& path,
                                 const std::string& name, uint32_t value);

// The number of a REG_DWORD value of exactly 4 bytes; 0 when the key or value is missing, has
// another type or size, or cannot be read.
uint32_t RegReadDword(platform::HKEY root, const std::string& path, const std::string& name);

// A setting of the user's that is kept for the next time, as RegWriteString and RegWriteDword
// write it. A failure is logged and changes nothing else for the caller: the setting is only not
// kept.
void RememberString(platform::HKEY root, const std::string& path, const std::string& name,
                    const char* text);
void RememberDword(platform::HKEY root, const std::string& path, const std::string& name,
                   uint32_t value);

}  // namespace engine
