/*
 * Saves the file size limit and the SIGXFSZ disposition, lowers only the soft limit, and the
 * destructor puts both back.
 */
#include "tests/support/file_size_limit.h"

#include <csignal>

namespace test_support {

FileSizeLimitC::FileSizeLimitC(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimitC::~FileSizeLimitC() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace test_support
