// The toolbar context of the band object: the layout shipped in the host library, the
// product's settings key under the writable current-user root, the band's class id.
#pragma once

#include "host/tool_band_context.h"

namespace host {

class BandContextC : public ToolBandContextC {
public:
    static constexpr char kSettingsKey[] =
        "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer";
    static constexpr char kStoredLayoutValue[] = "DisabledCommands";
    static constexpr char kLayoutResource[] = "ToolBandLayout.xml";

    BandContextC(ToolBarWindowsI* windows, std::string folder);
    // Closes the settings root unless it is HKEY_CURRENT_USER.
    ~BandContextC() override;

    // "res://" + the host library's path escaped + "/ToolBandLayout.xml".
    std::string GetLayoutUrl() override;
    void GetSettingsKey(platform::HKEY* root, std::string* key, std::string* valueName) override;
    const char* GetClsid() override;
    // The product's "ToolBand.Uninstall".
    void CreateCustomCommands() override;
    // Runs "Download.ToolBandCreated" of the plug-ins (Execute itself: no state change).
    void OnCreated() override;

private:
    platform::HKEY settingsRoot_;
};

}  // namespace host
