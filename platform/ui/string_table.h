// The string table of a module: the texts its user interface shows, by number, kept as the
// module's resource of type "STRINGTABLE" named "strings", an XML document of ours:
//
//   <strings>
//     <string id="61">Download Settings</string>
//     <string id="62">The gallery "%s" could not be opened.</string>
//   </strings>
//
// Each id from 0 to 65535 appears at most once; the text is the element's text, kept as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/module.h"

namespace platform {

// The text of that id in the module's table (the program's for the null handle); none when the
// module has no table, the table is malformed or has no such id.
std::optional<std::string> LoadString(ModuleHandle module, uint32_t id);

}  // namespace platform
