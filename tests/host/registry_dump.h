// The whole content of a registry root as lines of text, for comparing what was written.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace host_test {

// One line per key ("HKCR\CLSID\{...}") and one per value ("HKCR\CLSID\{...}: @ = text",
// the default value as "@"): strings quoted, binary data as hexadecimal digits, dwords in
// decimal. Keys in enumeration order, each followed by its values and then its subkeys.
std::vector<std::string> DumpRegistry(platform::HKEY root, const std::string& rootName);

}  // namespace host_test
