// Option values in the registry: one value per option (two for a list pair) under the option
// set's key path below the writable user root.
#pragma once

#include <cstdint>
#include <string>

namespace controller {

// The data and type of a value; false when the key or value is missing or cannot be read.
bool ReadOptionRegistryValue(const std::string& keyPath, const std::string& name, std::string* data,
                             uint32_t* type);

// Creates the key when missing and sets the value; false when either fails.
bool WriteOptionRegistryValue(const std::string& keyPath, const std::string& name, uint32_t type,
                              const std::string& data);

// A text value: REG_SZ (or REG_EXPAND_SZ, not expanded) up to its first zero byte, within the
// length read. False for a value of another type or without any byte.
bool ReadOptionText(const std::string& keyPath, const std::string& name, std::string* text);
// Writes the text as REG_SZ with its ending zero.
bool WriteOptionText(const std::string& keyPath, const std::string& name, const std::string& text);

}  // namespace controller
