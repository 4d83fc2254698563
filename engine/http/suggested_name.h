// The file name that a response's Content-Disposition header suggests.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The text after "filename=" (or, without it, after "filename ="), up to the end of the header
// line or a ";" outside double quotes, with blanks and double quotes taken off both ends. Empty
// when the header names no file.
std::string ParseSuggestedName(std::string_view contentDisposition);

}  // namespace engine
