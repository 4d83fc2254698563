/*
 * Turns an errno value from a failed store into a short user-facing reason, with fixed wording for
 * common causes.
 */
#include "galleries/store_error.h"

#include <cerrno>
#include <cstring>

const char* DescribeStoreError(int error) {
    switch (error) {
        case ENOSPC:
            return "no space left on the device";
        case EDQUOT:
            return "the disk quota is used up";
        case EFBIG:
            return "the file is larger than the file system allows";
        case ENAMETOOLONG:
            return "the file name is too long";
        case EACCES:
        case EPERM:
            return "access is denied";
        case EROFS:
            return "the file system is read-only";
        // Any other code falls back to the C library's own message text.
        default:
            return std::strerror(error);
    }
}
