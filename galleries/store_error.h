// The words in which a failed store is told to the user.
#pragma once

// Why a file could not be stored, for an errno value: "no space left on the device" for
// ENOSPC, and so on; the system's own text for a cause without words of its own.
const char* DescribeStoreError(int error);
