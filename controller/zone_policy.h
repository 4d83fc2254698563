// The three security presets of the Internet zone (0 high, 1 medium, 2 low): which of them the
// zone's URL-action policies equal, and writing one of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/registry/internet_zone_manager.h"

namespace controller {

enum ZonePreset : int32_t { kZoneHigh = 0, kZoneMedium = 1, kZoneLow = 2, kZoneCustom = 3 };

class ZonePolicyC {
public:
    using PolicyMapC = std::map<uint32_t, uint32_t>;  // URL action -> policy

    // Makes the zone manager; false when it cannot be made.
    bool Init();
    // The preset that the zone's current policies equal; custom when they equal none, or
    // without a zone manager. A policy that cannot be read keeps the value it was last read
    // with, at first that of the high preset: a user without zone settings has the high one.
    ZonePreset CurrentPreset();
    // Writes the preset's policies; false for another number, without a zone manager, or when
    // one of the writes failed.
    bool Apply(int32_t preset);

    // The policies of a preset; none for another number.
    static const PolicyMapC* GetPresetPolicies(int32_t preset);

private:
    // Reads the zone's policy of every action; one that cannot be read keeps its value.
    void ReadCurrentPolicies();

    std::unique_ptr<platform::InternetZoneManagerC> manager_;
    PolicyMapC current_;
};

std::unique_ptr<ZonePolicyC> CreateZonePolicy();

}  // namespace controller
