// The free space that downloads leave on a disk: once a disk runs that low, no download body is
// written to it and no file stored on it, so that a crawl never fills the disk of the temporary
// folder or of the galleries.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

inline constexpr uint64_t kDefaultDiskReserve = uint64_t{64} << 20;

// The reserve of the process; kDefaultDiskReserve until set.
void SetDiskReserve(uint64_t bytes);
uint64_t GetDiskReserve();

// The causes of a refusal for the reserve, as error numbers beyond those of the system: the
// disk has less than the reserve free, or it has more but the bytes to be written would leave
// less. Neither is a full disk (ENOSPC).
inline constexpr int kErrorBelowDiskReserve = 0x10001;
inline constexpr int kErrorWouldPassDiskReserve = 0x10002;

// False, with errno set to one of the two causes above, when `bytes` more on the disk that holds
// `path` would leave less than the reserve free. True when they would not, and when the free
// space cannot be told.
bool HasRoomOnDisk(const std::string& path, uint64_t bytes);

}  // namespace engine
