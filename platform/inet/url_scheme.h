// Recognising the scheme at the start of an address.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The length of the scheme name that starts the text ("http" in "http://h/"): a letter followed
// by letters, digits, "+", "-" or ".", and then a ":". 0 when the text does not start so.
size_t GetUrlSchemeLength(std::string_view text);

// Whether the address starts with `scheme` (lower case, without its ":"), in any case.
bool HasUrlScheme(std::string_view address, std::string_view scheme);

}  // namespace platform
