// Whole writes on a file descriptor.
#pragma once

#include <cstddef>

namespace platform {

// Writes all the bytes, going on after partial writes and interrupted calls. False (errno set)
// when a write fails.
bool WriteAll(int fd, const char* data, size_t size);

}  // namespace platform
