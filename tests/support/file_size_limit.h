// Holds the process's file size limit low for the life of the object, as a full disk would:
// writes past it come up short (EFBIG) instead of ending the process with SIGXFSZ. Programs
// started meanwhile keep the limit and the ignored signal.
#pragma once

#include <sys/resource.h>

namespace test_support {

class FileSizeLimitC {
public:
    explicit FileSizeLimitC(rlim_t bytes);
    ~FileSizeLimitC();
    FileSizeLimitC(const FileSizeLimitC&) = delete;
    FileSizeLimitC& operator=(const FileSizeLimitC&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace test_support
