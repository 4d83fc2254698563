// The version resource of a program or library file: its file and product version numbers (four
// 16-bit parts each, most significant first) and its named texts (file description, product
// name, ...). The resource is of type "VERSION" with number 1, lines of "Name=Value" in UTF-8;
// "FileVersion" and "ProductVersion" must hold four numbers separated by dots; every line,
// those two included, is kept as a text.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/base/module.h"

namespace platform {

struct VersionInfoC {
    std::array<uint16_t, 4> fileVersion = {};
    std::array<uint16_t, 4> productVersion = {};
    std::map<std::string, std::string> texts;  // by name
};

// The version resource of a loaded module (the program for the null handle); false when it has
// none or it is malformed (a version without four numbers of 0-65535, a line without "=").
bool GetModuleVersionInfo(ModuleHandle module, VersionInfoC* info);

// The same for the file at that path, which is loaded for the read (as LoadLibrary does) unless
// it is loaded already, and let go afterwards.
bool GetFileVersionInfo(const std::string& path, VersionInfoC* info);

// Reads the text of a version resource; false as above.
bool ParseVersionInfo(std::string_view text, VersionInfoC* info);

}  // namespace platform
