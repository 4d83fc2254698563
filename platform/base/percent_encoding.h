// Bytes written as "%" and two upper-case hexadecimal digits, as addresses and the Trash's
// records carry them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends "%XX" for the byte.
void AppendPercentEscape(unsigned char byte, std::string* out);

// The path with every byte but the unreserved characters (letters, digits, "-", ".", "_", "~")
// and "/" written as "%XX".
std::string PercentEncodePath(std::string_view path);

}  // namespace platform
