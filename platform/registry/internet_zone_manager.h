// The security zones' URL-action policies: one DWORD per action under the zone's key, named by
// the action in upper-case hexadecimal ("1A00"). The user's settings are kept under the current
// user's key and shared by every browser window; an action the user has no setting for takes
// the machine's setting under the same path of the local machine's hive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

inline constexpr uint32_t URLZONE_INTERNET = 3;
inline constexpr uint32_t URLZONEREG_DEFAULT = 0;

inline constexpr uint32_t URLPOLICY_ALLOW = 0;
inline constexpr uint32_t URLPOLICY_QUERY = 1;
inline constexpr uint32_t URLPOLICY_DISALLOW = 3;

class InternetZoneManagerC {
public:
    // The policy of the action in the zone; false when neither the user nor the machine has
    // one, or the registry cannot be read.
    bool GetZoneActionPolicy(uint32_t zone, uint32_t action, uint32_t* policy,
                             uint32_t flags) const;
    // Sets the user's policy of the action in the zone; false when it cannot be written.
    bool SetZoneActionPolicy(uint32_t zone, uint32_t action, uint32_t policy, uint32_t flags);
};

// The key of a zone below a hive's root.
std::string ZoneKeyPath(uint32_t zone);

std::unique_ptr<InternetZoneManagerC> CreateInternetZoneManager();

}  // namespace platform
