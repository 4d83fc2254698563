/*
 * Keeps a process-wide free-space reserve and checks a planned write against the free space that
 * statvfs reports for a path's file system.
 */
#include "engine/util/disk_space.h"

#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>

namespace engine {

namespace {

std::atomic<uint64_t> gReserve{kDefaultDiskReserve};

}  // namespace

void SetDiskReserve(uint64_t bytes) {
    gReserve = bytes;
}

uint64_t GetDiskReserve() {
    return gReserve;
}

bool HasRoomOnDisk(const std::string& path, uint64_t bytes) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) {
        return true;
    }
    const uint64_t free = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    const uint64_t reserve = gReserve;
    // Tested in two steps so that free - reserve cannot wrap below zero.
    if (free >= reserve && free - reserve >= bytes) {
        return true;
    }
    errno = free < reserve ? kErrorBelowDiskReserve : kErrorWouldPassDiskReserve;
    return false;
}

}  // namespace engine
