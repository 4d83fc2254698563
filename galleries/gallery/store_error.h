// The words in which a failed store is told to the user.
#pragma once

#include <string>

namespace galleries {

// Why a file could not be stored, for an errno value or a cause of a refusal for the disk's
// reserve (disk_space.h): "no space left on the device" for ENOSPC, "less than 64 MB free" when
// the disk has less than the reserve (64 MB) free, and so on; the system's own text for a cause
// without words of its own.
std::string DescribeStoreError(int error);

}  // namespace galleries
