/*
 * Supplies the toolbar band with its layout address, its settings location, its class id and one
 * extra command. The settings root is chosen once, at construction. In a protected-mode browser
 * process it is the low-rights writable root, which the object owns and closes when destroyed;
 * otherwise it is the shared HKEY_CURRENT_USER.
 */
#include "host/band_context.h"

#include "host/command.h"
#include "host/host_module.h"
#include "host/ie_hook_ids.h"
#include "host/uninstall_command.h"
#include "platform/base/percent_encoding.h"
#include "platform/browser/protected_mode.h"

namespace host {

namespace {

// The current user's root that this process may write to: the browser's low-rights root in
// protected mode, else HKEY_CURRENT_USER.
platform::HKEY GetWriteableUserRoot() {
    bool isProtected = false;
    platform::HKEY root = nullptr;
    // Falls back to HKEY_CURRENT_USER when the query fails, when the process is not protected, or
    // when the writable root cannot be obtained.
    if (platform::Succeeded(platform::IEIsProtectedModeProcess(&isProtected)) && isProtected &&
        platform::Succeeded(platform::IEGetWriteableHKCU(&root))) {
        return root;
    }
    return platform::HKEY_CURRENT_USER;
}

constexpr char kToolBandCreatedCommand[] = "Download.ToolBandCreated";

}  // namespace

BandContextC::BandContextC(ToolBarWindowsI* windows, std::string folder)
    : ToolBandContextC(windows, std::move(folder)), settingsRoot_(GetWriteableUserRoot()) {}

BandContextC::~BandContextC() {
    if (settingsRoot_ != platform::HKEY_CURRENT_USER) {
        platform::RegCloseKey(settingsRoot_);
    }
}

std::string BandContextC::GetLayoutUrl() {
    return platform::MakeResAddress(GetHostModulePath(), kLayoutResource);
}

void BandContextC::GetSettingsKey(platform::HKEY* root, std::string* key, std::string* valueName) {
    *root = settingsRoot_;
    *key = kSettingsKey;
    *valueName = kStoredLayoutValue;
}

const char* BandContextC::GetClsid() {
    return kIEHookClassIdText;
}

void BandContextC::CreateCustomCommands() {
    AddCustomCommand(new UninstallCommandC(UninstallCommandC::kProductKey));
}

void BandContextC::OnCreated() {
    // When no command of that name is found, nothing runs.
    if (CommandI* created = GetCommand(kToolBandCreatedCommand)) {
        created->Execute();
    }
}

}  // namespace host
