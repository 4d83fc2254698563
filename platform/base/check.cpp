/*
 * FailCheck prints the broken rule, the failed condition and the place of the check to stderr,
 * then flushes the stream so that the text is out before abort ends the process.
 */
#include "platform/base/check.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void FailCheck(const char* rule, const char* condition, const char* function, const char* file,
               int line) {
    std::fprintf(stderr, "check failed: %s (%s) in %s at %s:%d\n", rule, condition, function, file,
                 line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform
