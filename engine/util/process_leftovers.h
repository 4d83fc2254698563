// Telling what a process that is gone left behind. Scratch files and folders that the product
// makes carry the id of the process that made them, after a fixed start of their name; one whose
// process no longer exists was left by a process that was killed, and only such a one may be
// swept: a name without an id, or with the id of a live process, is never taken for a leftover.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// The process id in a name made of `prefix`, the id in decimal (no sign, no leading zero) and
// then either the end of the name or "-" and a tail, which goes into `tail` when given (empty
// for a name that ends after the id); 0 when the name is not of that form.
int64_t ProcessIdInName(std::string_view name, std::string_view prefix,
                        std::string_view* tail = nullptr);

// No process of that id exists now (a process of another user's does exist). False for an id
// that is no process id (0 or less, or out of range).
bool IsProcessGone(int64_t pid);

}  // namespace engine
