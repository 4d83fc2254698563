// The argument of the plug-in's "open" address: "open?" followed by a gallery's name names that
// gallery, "open?" followed by "/" and a file path (its escapes decoded) names that file.
#pragma once

#include <string>

namespace controller {

// The text after the "?" that begins the address's query, its escape sequences decoded; empty
// when the address has no query or cannot be cracked.
std::string GetOpenArgument(const std::string& address);

}  // namespace controller
