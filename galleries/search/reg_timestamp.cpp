/*
 * Keeps, for each gallery location, a pair of file times in a registry string value and turns
 * locations into value names that keep letter case apart. The free functions encode, decode, parse
 * and format. RegTimestampC builds its value name once, in its constructor, and opens the key anew
 * on each call. MarkChanged and MarkIndexed hold the mutex across their read and write, so one
 * cannot slip between the other's read and write. ReadIndexLocations decodes every value name
 * under a subkey back into a location.
 */
#include "galleries/search/reg_timestamp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "engine/util/log_file.h"
#include "engine/util/protected_mode.h"
#include "engine/util/registry_values.h"
#include "platform/registry/scoped_key.h"
#include "platform/shell/file_operations.h"

using engine::FileTime;
using engine::GetWriteableUserKey;
using engine::LogLine;
using engine::RegWriteString;

namespace galleries {

namespace {

// The longest value text that is read.
constexpr size_t kMaxValueText = 255;
// The escape character is escaped too, so decoding is unambiguous: "^^M" decodes to "^M", never to
// a "^" followed by an escaped "M".
constexpr char kEscape = '^';

bool IsUpperAscii(char c) {
    return c >= 'A' && c <= 'Z';
}

// Both times from a value text; false unless it gives four numbers.
bool ParseTimes(const std::string& text, FileTime* modified, FileTime* indexed) {
    int32_t parts[4] = {};
    // The outputs are written only on success. Text after the fourth number is ignored.
    if (std::sscanf(text.c_str(), "%d:%d:%d:%d", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) {
        return false;
    }
    const auto join = [](int32_t low, int32_t high) {
        // Both halves go through uint32_t so that a negative part does not sign-extend. For
        // example, high -1 and low 5 give 0xFFFFFFFF00000005.
        return (static_cast<FileTime>(static_cast<uint32_t>(high)) << 32) |
               static_cast<uint32_t>(low);
    };
    *modified = join(parts[0], parts[1]);
    *indexed = join(parts[2], parts[3]);
    return true;
}

std::string FormatTimes(FileTime modified, FileTime indexed) {
    // Casting each half to int32_t lets %d print a half whose top bit is set as a negative number.
    // ParseTimes reads it back through the same bits, so 0x80000000 is written as -2147483648 and
    // round-trips.
    const auto low = [](FileTime t) { return static_cast<int32_t>(t & 0xFFFFFFFFu); };
    const auto high = [](FileTime t) { return static_cast<int32_t>(t >> 32); };
    char text[64];
    std::snprintf(text, sizeof text, "%d:%d:%d:%d", low(modified), high(modified), low(indexed),
                  high(indexed));
    return text;
}

// The value's text, at most kMaxValueText characters up to its first NUL; false when it is
// missing or cannot be read as a string.
bool ReadValueText(platform::HKEY key, const std::string& name, std::string* text) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (platform::RegQueryValue(key, name, &type, &data) != platform::ERROR_SUCCESS ||
        (type != platform::REG_SZ && type != platform::REG_EXPAND_SZ)) {
        return false;
    }
    std::string value(data.begin(), data.end());
    // find gives npos when there is no NUL, so the minimum falls to the size or to 255. Stored
    // data "1:2:3:4" with its terminator gives "1:2:3:4".
    value = value.substr(0, std::min({value.find('\0'), value.size(), kMaxValueText}));
    *text = std::move(value);
    return true;
}

}  // namespace

FileTime GetSystemFileTime() {
    timespec now{};
    std::timespec_get(&now, TIME_UTC);
    FileTime time = 0;
    platform::ToFileTime(now, &time);
    return time;
}

std::string EncodeIndexValueName(const std::string& location) {
    std::string name;
    for (const char c : location) {
        if (IsUpperAscii(c) || c == kEscape) {
            name += kEscape;
        }
        name += c;
    }
    return name;
}

bool DecodeIndexValueName(const std::string& valueName, std::string* location) {
    std::string decoded;
    for (size_t i = 0; i < valueName.size(); ++i) {
        const char c = valueName[i];
        if (c == kEscape) {
            // A trailing "^" with nothing after it is never produced by EncodeIndexValueName.
            if (i + 1 == valueName.size()) {
                return false;
            }
            const char next = valueName[++i];
            // Only a capital or a second "^" may follow the escape, so "^a" is rejected.
            if (!IsUpperAscii(next) && next != kEscape) {
                return false;
            }
            decoded += next;
        } else if (IsUpperAscii(c)) {
            return false;
        } else {
            decoded += c;
        }
    }
    *location = std::move(decoded);
    return true;
}

std::vector<std::string> ReadIndexLocations(const std::string& subkey) {
    const UserRootKeyC root;
    platform::ScopedKeyC key;
    std::vector<std::string> locations;
    if (platform::RegOpenKey(root.Get(), subkey, key.Out()) != platform::ERROR_SUCCESS) {
        return locations;
    }
    std::string name;
    // Indexes run from 0 upward, and the first failing index ends the list.
    for (uint32_t i = 0; platform::RegEnumValue(key.Get(), i, &name) == platform::ERROR_SUCCESS;
         ++i) {
        std::string location;
        if (DecodeIndexValueName(name, &location)) {
            locations.push_back(std::move(location));
        }
    }
    return locations;
}

UserRootKeyC::UserRootKeyC() : key_(GetWriteableUserKey()) {}

UserRootKeyC::~UserRootKeyC() {
    // The predefined root must not be closed.
    if (key_ != platform::HKEY_CURRENT_USER) {
        platform::RegCloseKey(key_);
    }
}

RegTimestampC::RegTimestampC(std::string subkey, const std::string& location, FileTimeClockC clock)
    : subkey_(std::move(subkey)),
      valueName_(EncodeIndexValueName(location)),
      clock_(std::move(clock)) {}

bool RegTimestampC::ReadTimes(FileTime* modified, FileTime* indexed) const {
    const platform::MutexLockC hold(mutex_);
    return ReadTimesUnlocked(modified, indexed);
}

bool RegTimestampC::ReadTimesUnlocked(FileTime* modified, FileTime* indexed) const {
    platform::ScopedKeyC key;
    // Creating the key lets a first MarkChanged write into a key that did not exist yet. The call
    // fails only when the key cannot be had.
    if (platform::RegCreateKey(root_.Get(), subkey_, key.Out()) != platform::ERROR_SUCCESS) {
        return false;
    }
    std::string text;
    // ParseTimes writes nothing when it fails, so the zeros give the caller defined times.
    if (!ReadValueText(key.Get(), valueName_, &text) || !ParseTimes(text, modified, indexed)) {
        *modified = 0;
        *indexed = 0;
    }
    return true;
}

bool RegTimestampC::IsStale() const {
    platform::ScopedKeyC key;
    // The key is only opened here: asking about staleness never creates it.
    if (platform::RegOpenKey(root_.Get(), subkey_, key.Out()) != platform::ERROR_SUCCESS) {
        return true;
    }
    std::string text;
    if (!ReadValueText(key.Get(), valueName_, &text)) {
        return true;
    }
    FileTime modified = 0;
    FileTime indexed = 0;
    ParseTimes(text, &modified, &indexed);  // a malformed value reads as two zeros
    return modified != indexed;
}

bool RegTimestampC::WriteTimes(FileTime modified, FileTime indexed) const {
    return RegWriteString(root_.Get(), subkey_, valueName_, FormatTimes(modified, indexed).c_str());
}

void RegTimestampC::MarkChanged() {
    const platform::MutexLockC hold(mutex_);
    FileTime modified = 0;
    FileTime indexed = 0;
    if (!ReadTimesUnlocked(&modified, &indexed)) {
        return;
    }
    const FileTime now = clock_();
    // The modified time is forced past the indexed time even when the clock lags. With indexed 100
    // and a clock that gives 90, modified becomes 101, so IsStale reports true.
    WriteTimes(now > indexed ? now : indexed + 1, indexed);
}

FileTime RegTimestampC::GetModifiedTime() const {
    FileTime modified = 0;
    FileTime indexed = 0;
    return ReadTimes(&modified, &indexed) ? modified : 0;
}

void RegTimestampC::MarkIndexed(FileTime startedFrom) {
    const platform::MutexLockC hold(mutex_);
    FileTime modified = 0;
    FileTime indexed = 0;
    // If MarkChanged ran after GetModifiedTime, modified no longer equals startedFrom, so nothing
    // is written and the value stays stale.
    if (!ReadTimesUnlocked(&modified, &indexed) || modified != startedFrom) {
        return;
    }
    // A startedFrom of 0 means no modified time was recorded, so the clock gives the stamp. No
    // write is made when both times already equal the stamp.
    const FileTime stamp = startedFrom != 0 ? startedFrom : clock_();
    if (stamp != modified || stamp != indexed) {
        WriteTimes(stamp, stamp);
    }
}

void RegTimestampC::DeleteValue() const {
    platform::ScopedKeyC key;
    if (platform::RegOpenKey(root_.Get(), subkey_, key.Out()) != platform::ERROR_SUCCESS) {
        return;
    }
    const platform::LSTATUS status = platform::RegDeleteValue(key.Get(), valueName_);
    // A value that is already gone counts as deleted; only other failures are logged.
    if (status != platform::ERROR_SUCCESS && status != platform::ERROR_FILE_NOT_FOUND) {
        LogLine("Registry value %s of %s not deleted (error %d)", valueName_.c_str(),
                subkey_.c_str(), static_cast<int>(status));
    }
}

}  // namespace galleries
