#include "controller/zone_policy.h"

#include <array>

namespace controller {

namespace {

struct ActionPoliciesC {
    uint32_t action;
    std::array<uint32_t, 3> policies;  // of presets 0, 1 and 2
};

constexpr ActionPoliciesC kPresets[] = {
    {0x1001, {3, 3, 1}},                    // download signed controls
    {0x1004, {3, 3, 3}},                    // download unsigned controls
    {0x1200, {3, 3, 0}},                    // run controls
    {0x1201, {3, 3, 3}},                    // controls not marked safe
    {0x1400, {3, 3, 0}},                    // scripts
    {0x1402, {3, 3, 0}},                    // scripting of applets
    {0x1405, {3, 3, 0}},                    // scripting of safe controls
    {0x1406, {3, 3, 3}},                    // data across domains
    {0x1407, {3, 3, 0}},                    // paste by script
    {0x1601, {3, 0, 0}},                    // submit forms
    {0x1604, {3, 3, 0}},                    // font download
    {0x1606, {3, 3, 0}},                    // user data persistence
    {0x1607, {3, 3, 0}},                    // sub-frames across domains
    {0x1608, {3, 3, 0}},                    // meta refresh
    {0x1609, {3, 3, 0}},                    // mixed content
    {0x1800, {3, 3, 3}},                    // desktop items
    {0x1802, {3, 3, 0}},                    // drag and drop or copy and paste of files
    {0x1803, {3, 0, 0}},                    // file download
    {0x1804, {3, 3, 3}},                    // launching programs and files in a frame
    {0x1A00, {0x10000, 0x10000, 0x10000}},  // logon: prompt
    {0x1A02, {3, 3, 0}},                    // stored cookies
    {0x1A03, {3, 3, 0}},                    // session cookies
    {0x1A10, {3, 3, 0}},                    // cookies
    {0x1C00, {0, 0, 0x10000}},              // Java permissions
    {0x1E05, {0x10000, 0x10000, 0x20000}},  // software channel permissions
};

ZonePolicyC::PolicyMapC MakePreset(size_t preset) {
    ZonePolicyC::PolicyMapC map;
    for (const ActionPoliciesC& entry : kPresets) {
        map[entry.action] = entry.policies[preset];
    }
    return map;
}

}  // namespace

std::unique_ptr<ZonePolicyC> CreateZonePolicy() {
    return std::make_unique<ZonePolicyC>();
}

const ZonePolicyC::PolicyMapC* ZonePolicyC::GetPresetPolicies(int32_t preset) {
    static const PolicyMapC presets[3] = {MakePreset(0), MakePreset(1), MakePreset(2)};
    return preset >= 0 && preset < 3 ? &presets[preset] : nullptr;
}

bool ZonePolicyC::Init() {
    manager_ = platform::CreateInternetZoneManager();
    if (!manager_) {
        return false;
    }
    current_ = *GetPresetPolicies(kZoneHigh);
    return true;
}

void ZonePolicyC::ReadCurrentPolicies() {
    for (auto& [action, policy] : current_) {
        uint32_t read = 0;
        if (manager_->GetZoneActionPolicy(platform::URLZONE_INTERNET, action, &read,
                                          platform::URLZONEREG_DEFAULT)) {
            policy = read;
        }
    }
}

ZonePreset ZonePolicyC::CurrentPreset() {
    if (!manager_) {
        return kZoneCustom;
    }
    ReadCurrentPolicies();
    for (int32_t preset = kZoneHigh; preset <= kZoneLow; ++preset) {
        if (current_ == *GetPresetPolicies(preset)) {
            return static_cast<ZonePreset>(preset);
        }
    }
    return kZoneCustom;
}

bool ZonePolicyC::Apply(int32_t preset) {
    const PolicyMapC* policies = GetPresetPolicies(preset);
    if (policies == nullptr || !manager_) {
        return false;
    }
    bool all = true;
    for (const auto& [action, policy] : *policies) {
        all &= manager_->SetZoneActionPolicy(platform::URLZONE_INTERNET, action, policy,
                                             platform::URLZONEREG_DEFAULT);
    }
    return all;
}

}  // namespace controller
