#include "controller/zone_policy.h"

#include <gtest/gtest.h>

#include "platform/registry/registry.h"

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
    // Without any setting of the user or the machine the policies cannot be read.
    EXPECT_EQ(zones.CurrentPreset(), kZoneCustom);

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

TEST(ZonePolicy, AnActionThatNoLongerReadsMakesThePoliciesCustom) {
    ZonePolicyC zones;
    ASSERT_TRUE(zones.Init());
    ASSERT_TRUE(zones.Apply(kZoneMedium));
    ASSERT_EQ(zones.CurrentPreset(), kZoneMedium);
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegOpenKey(platform::HKEY_CURRENT_USER,
                                   platform::ZoneKeyPath(platform::URLZONE_INTERNET), &key),
              platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::RegDeleteValue(key, "1A00"), platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
    EXPECT_EQ(zones.CurrentPreset(), kZoneCustom);

    // The machine's setting stands in for a missing one of the user.
    ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE,
                                     platform::ZoneKeyPath(platform::URLZONE_INTERNET), &key),
              platform::ERROR_SUCCESS);
    const uint8_t prompt[4] = {0, 0, 1, 0};
    ASSERT_EQ(platform::RegSetValue(key, "1A00", platform::REG_DWORD, prompt),
              platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
    EXPECT_EQ(zones.CurrentPreset(), kZoneMedium);
}

}  // namespace
