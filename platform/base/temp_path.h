// The folder for temporary files.
#pragma once

#include <string>

namespace platform {

// $TMPDIR when it is set and not empty, else "/tmp"; without a trailing "/".
std::string GetTempPath();

}  // namespace platform
