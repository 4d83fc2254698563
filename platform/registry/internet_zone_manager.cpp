/*
 * Reads and writes the zone action policies through the registry functions. The value name is the
 * action printed in upper-case hexadecimal, the key is the zone's numbered key, and the data is a
 * four-byte REG_DWORD stored least significant byte first. A read tries the current user's hive
 * and then the local machine's. A write goes only to the current user's hive, creating the zone
 * key when it is missing.
 */
#include "platform/registry/internet_zone_manager.h"

#include <cstdio>
#include <vector>

#include "platform/registry/registry.h"

namespace platform {

namespace {

std::string ActionName(uint32_t action) {
    char name[16];
    // The 16 bytes hold the at most 8 hex digits of a 32-bit value plus the NUL; 0x1A00 gives
    // "1A00".
    std::snprintf(name, sizeof name, "%X", action);
    return name;
}

bool ReadPolicy(HKEY root, const std::string& path, const std::string& name, uint32_t* policy) {
    HKEY key = nullptr;
    if (RegOpenKey(root, path, &key) != ERROR_SUCCESS) {
        return false;
    }
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;
    // A value of another type or size counts as absent, so the caller falls through to the
    // machine's setting.
    const bool read = RegQueryValue(key, name, &type, &data) == ERROR_SUCCESS &&
                      type == REG_DWORD && data.size() == 4;
    RegCloseKey(key);
    // On failure policy is left alone; the bytes {3, 0, 0, 0} give 3.
    if (read) {
        *policy = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                  uint32_t{data[3]} << 24;
    }
    return read;
}

}  // namespace

std::string ZoneKeyPath(uint32_t zone) {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Zones\\" +
           std::to_string(zone);
}

bool InternetZoneManagerC::GetZoneActionPolicy(uint32_t zone, uint32_t action, uint32_t* policy,
                                               uint32_t) const {
    const std::string path = ZoneKeyPath(zone);
    const std::string name = ActionName(action);
    // The machine's hive is read only when the user's has no usable setting.
    return ReadPolicy(HKEY_CURRENT_USER, path, name, policy) ||
           ReadPolicy(HKEY_LOCAL_MACHINE, path, name, policy);
}

bool InternetZoneManagerC::SetZoneActionPolicy(uint32_t zone, uint32_t action, uint32_t policy,
                                               uint32_t) {
    HKEY key = nullptr;
    if (RegCreateKey(HKEY_CURRENT_USER, ZoneKeyPath(zone), &key) != ERROR_SUCCESS) {
        return false;
    }
    const uint8_t data[4] = {static_cast<uint8_t>(policy), static_cast<uint8_t>(policy >> 8),
                             static_cast<uint8_t>(policy >> 16),
                             static_cast<uint8_t>(policy >> 24)};
    const bool written = RegSetValue(key, ActionName(action), REG_DWORD, data) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

std::unique_ptr<InternetZoneManagerC> CreateInternetZoneManager() {
    return std::make_unique<InternetZoneManagerC>();
}

}  // namespace platform
