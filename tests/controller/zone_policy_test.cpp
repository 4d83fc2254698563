#include "controller/zone_policy.h"

#include <gtest/gtest.h>

#include "platform/registry/registry.h"

using controller::kZoneCustom;
using controller::kZoneHigh;
using controller::kZoneLow;
using controller::kZoneMedium;
using controller::ZonePolicyC;

namespace {

void SetUserPolicy(uint32_t action, uint32_t policy) {
    platform::InternetZoneManagerC manager;
    ASSERT_TRUE(manager.SetZoneActionPolicy(platform::URLZONE_INTERNET, action, policy, 0));
}

TEST(ZonePolicy, ThePresetInForceIsTheOneThePoliciesEqual) {
    ZonePolicyC zones;
    EXPECT_EQ(zones.CurrentPreset(), kZoneCustom);  // before Init
    EXPECT_FALSE(zones.Apply(1));
    ASSERT_TRUE(zones.Init());

    for (int32_t preset : {kZoneMedium, kZoneLow, kZoneHigh}) {
        EXPECT_TRUE(zones.Apply(preset));
        EXPECT_EQ(zones.CurrentPreset(), preset);
    }
    EXPECT_FALSE(zones.Apply(3));

    // One action changed in the browser's own settings: custom. Another window sees it too.
    SetUserPolicy(0x1400, 0);
    EXPECT_EQ(zones.CurrentPreset(), kZoneCustom);
    ZonePolicyC other;
    ASSERT_TRUE(other.Init());
    EXPECT_EQ(other.CurrentPreset(), kZoneCustom);
    EXPECT_TRUE(other.Apply(kZoneHigh));
    EXPECT_EQ(zones.CurrentPreset(), kZoneHigh);
}

void DeleteUserPolicy(const char* action) {
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegOpenKey(platform::HKEY_CURRENT_USER,
                                   platform::ZoneKeyPath(platform::URLZONE_INTERNET), &key),
              platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::RegDeleteValue(key, action), platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
}

void SetMachinePolicy(const char* action, uint32_t policy) {
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE,
                                     platform::ZoneKeyPath(platform::URLZONE_INTERNET), &key),
              platform::ERROR_SUCCESS);
    const uint8_t bytes[4] = {static_cast<uint8_t>(policy), static_cast<uint8_t>(policy >> 8),
                              static_cast<uint8_t>(policy >> 16),
                              static_cast<uint8_t>(policy >> 24)};
    ASSERT_EQ(platform::RegSetValue(key, action, platform::REG_DWORD, bytes),
              platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
}

// A new user has no zone settings, nor has the machine: no policy reads, and each keeps the
// high preset's value that it starts with.
TEST(ZonePolicy, ANewUserWithoutZoneSettingsHasTheHighPreset) {
    ZonePolicyC zones;
    ASSERT_TRUE(zones.Init());
    EXPECT_EQ(zones.CurrentPreset(), kZoneHigh);

    // The two actions that medium allows, set and read; the others unreadable as before.
    SetUserPolicy(0x1601, 0);
    SetUserPolicy(0x1803, 0);
    EXPECT_EQ(zones.CurrentPreset(), kZoneMedium);
    ZonePolicyC other;
    ASSERT_TRUE(other.Init());
    EXPECT_EQ(other.CurrentPreset(), kZoneMedium);
}

// An action that no longer reads keeps the policy it was last read with.
TEST(ZonePolicy, AnActionThatNoLongerReadsKeepsItsLastPolicy) {
    ZonePolicyC zones;
    ASSERT_TRUE(zones.Init());
    ASSERT_TRUE(zones.Apply(kZoneLow));
    ASSERT_EQ(zones.CurrentPreset(), kZoneLow);
    DeleteUserPolicy("1400");
    EXPECT_EQ(zones.CurrentPreset(), kZoneLow);
    // Another object has not read it before: the high preset's value stands in.
    ZonePolicyC fresh;
    ASSERT_TRUE(fresh.Init());
    EXPECT_EQ(fresh.CurrentPreset(), kZoneCustom);

    // The machine's setting stands in for a missing one of the user.
    SetMachinePolicy("1400", 3);
    EXPECT_EQ(zones.CurrentPreset(), kZoneCustom);
    EXPECT_EQ(fresh.CurrentPreset(), kZoneCustom);
    SetMachinePolicy("1400", 0);
    EXPECT_EQ(zones.CurrentPreset(), kZoneLow);
    EXPECT_EQ(fresh.CurrentPreset(), kZoneLow);
}

}  // namespace
