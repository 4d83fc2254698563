// The names of what processes leave behind. Scratch files and folders that the product makes
// carry the id of the process that made them, after a fixed start of their name: a name without
// one is never taken for a leftover. Whether the maker still lives is told by its lock
// (platform/base/owner_lock.h), never by the id: a process in another PID namespace, or a
// process that took a dead one's id, would answer for it.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// The process id in a name made of `prefix`, the id in decimal (no sign, no leading zero) and
// then either the end of the name or "-" and a tail, which goes into `tail` when given (empty
// for a name that ends after the id); 0 when the name is not of that form.
int64_t ProcessIdInName(std::string_view name, std::string_view prefix,
                        std::string_view* tail = nullptr);

}  // namespace engine
