// The extension of a file name or address.
#pragma once

namespace engine {

// The text after the last "." of the name, or none when the name holds no "." (or is none).
// The whole text is searched: for an address the extension may hold a query or a trailing "/".
const char* GetFileExtension(const char* name);

}  // namespace engine
