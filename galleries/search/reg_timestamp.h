// Whether the gallery index of one gallery location is current, kept in the registry: under a
// key of the writable current-user root, one string value per gallery location holds two file
// times as "%d:%d:%d:%d" (low and high halves of the modified time, then of the indexed time).
// An index is current when the value exists and both times are equal; a change of a gallery
// sets the modified time, a written index sets the indexed time.
//
// Registry value names are compared without regard to the case of ASCII letters, but gallery
// locations are paths in which case counts. So a value name is the location with every
// upper-case ASCII letter and every "^" written behind a "^" ("/home/Me/Pics" gives
// "/home/^Me/^Pics"): two locations that differ only in letter case get different names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/util/file_info.h"
#include "platform/base/mutex.h"
#include "platform/registry/registry.h"

namespace galleries {

// Gives the current time as a file time.
using FileTimeClockC = std::function<engine::FileTime()>;

// The system time as a file time.
engine::FileTime GetSystemFileTime();

// The registry value name of a gallery location.
std::string EncodeIndexValueName(const std::string& location);
// The gallery location of a value name; false for a name that no location gives.
bool DecodeIndexValueName(const std::string& valueName, std::string* location);
// The gallery locations that have a value under the key `subkey` of the writable user root, in
// the order of the values; none when the key cannot be opened. Names that no location gives
// are left out.
std::vector<std::string> ReadIndexLocations(const std::string& subkey);

// The writable current-user root (GetWriteableUserKey), closed when it goes unless it is
// HKEY_CURRENT_USER itself.
class UserRootKeyC {
public:
    UserRootKeyC();
    ~UserRootKeyC();
    UserRootKeyC(const UserRootKeyC&) = delete;
    UserRootKeyC& operator=(const UserRootKeyC&) = delete;

    platform::HKEY Get() const { return key_; }

private:
    platform::HKEY key_;
};

class RegTimestampC {
public:
    // The value of `location` under the key `subkey` of the writable user root.
    RegTimestampC(std::string subkey, const std::string& location, FileTimeClockC clock);
    RegTimestampC(const RegTimestampC&) = delete;
    RegTimestampC& operator=(const RegTimestampC&) = delete;

    // Creates or opens the key (false when that fails) and reads both times; a value that is
    // missing, unreadable or not four numbers gives zeros.
    bool ReadTimes(engine::FileTime* modified, engine::FileTime* indexed) const;
    // True when there is no key, no value, or the two times differ.
    bool IsStale() const;
    bool WriteTimes(engine::FileTime modified, engine::FileTime indexed) const;
    // A gallery of the location changed: the modified time becomes now (later than the indexed
    // time in any case), so the index is stale. Safe on any thread.
    void MarkChanged();
    // The modified time that an index rebuilt from now on starts from; 0 when none is recorded.
    engine::FileTime GetModifiedTime() const;
    // An index rebuilt from the state at `startedFrom` (GetModifiedTime before the rebuild)
    // has been written: both times become that state's modified time (now, when none was
    // recorded). When a change came meanwhile, the value stays as that change left it: stale.
    void MarkIndexed(engine::FileTime startedFrom);
    void DeleteValue() const;

private:
    bool ReadTimesUnlocked(engine::FileTime* modified, engine::FileTime* indexed) const
        FM_REQUIRES(mutex_);

    const std::string subkey_;
    const std::string valueName_;
    const FileTimeClockC clock_;
    const UserRootKeyC root_;
    // Makes MarkChanged and MarkIndexed each one read-and-write of the value.
    mutable platform::MutexC mutex_;
};

}  // namespace galleries
