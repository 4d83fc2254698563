/*
 * Turns a store failure code into the words shown to the user: the two refusals for the disk's
 * reserve quote the current reserve, several errno values get fixed phrases, and any other code
 * falls back to strerror.
 */
#include "galleries/gallery/store_error.h"

#include <cerrno>
#include <cstring>

#include "engine/util/disk_space.h"

using engine::GetDiskReserve;
using engine::kErrorBelowDiskReserve;
using engine::kErrorWouldPassDiskReserve;

namespace galleries {

namespace {

// The disk's reserve in words: whole megabytes, or bytes below one.
std::string DescribeReserve() {
    // Whole megabytes are rounded down: a reserve of 3 MB and 5 bytes reads "3 MB", and one of 512
    // KB reads "524288 bytes".
    const uint64_t reserve = GetDiskReserve();
    constexpr uint64_t kMegabyte = uint64_t{1} << 20;
    return reserve >= kMegabyte ? std::to_string(reserve / kMegabyte) + " MB"
                                : std::to_string(reserve) + " bytes";
}

}  // namespace

std::string DescribeStoreError(int error) {
    switch (error) {
        case kErrorBelowDiskReserve:
            return "less than " + DescribeReserve() + " free";
        case kErrorWouldPassDiskReserve:
            return "the file would leave less than " + DescribeReserve() + " free";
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
        default:
            return std::strerror(error);
    }
}

}  // namespace galleries
