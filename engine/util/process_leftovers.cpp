/*
 * Parses the process id out of names made of a prefix, a decimal id, and an optional "-" with a
 * tail.
 */
#include "engine/util/process_leftovers.h"

#include <algorithm>

namespace engine {

namespace {

// More digits than any process id has.
constexpr size_t kMaxIdDigits = 10;

}  // namespace

int64_t ProcessIdInName(std::string_view name, std::string_view prefix, std::string_view* tail) {
    if (!name.starts_with(prefix)) {
        return 0;
    }
    const std::string_view rest = name.substr(prefix.size());
    // npos, when all of the rest is digits, becomes its size. For the prefix "tmp-", "tmp-123-a"
    // gives 123 with the tail "a"; "tmp-0123" and "tmp-12x" give 0.
    const size_t end = std::min(rest.find_first_not_of("0123456789"), rest.size());
    const std::string_view number = rest.substr(0, end);
    if (number.empty() || number.front() == '0' || number.size() > kMaxIdDigits ||
        (end < rest.size() && rest[end] != '-')) {
        return 0;
    }
    int64_t pid = 0;
    for (const char digit : number) {
        pid = pid * 10 + (digit - '0');
    }
    if (tail != nullptr) {
        *tail = end < rest.size() ? rest.substr(end + 1) : std::string_view();
    }
    return pid;
}

}  // namespace engine
