#include "setup/outer/outer_setup.h"

#include <thread>

#include "engine/util/registry_values.h"
#include "platform/registry/registry.h"
#include "setup/inner/run_embedded_program.h"
#include "setup/package/product_keys.h"

namespace setup {

namespace {

constexpr char kInnerSetupFileName[] = "fetchmere-setup";

// The browser remembers the band as shown, so the toolbar appears in the user's windows.
void ShowToolbarInBrowser() {
    std::unique_ptr<platform::ProcessC> browser =
        StartRegisteredBrowser({kShowBrowserBarOption, kBandClassId});
    if (browser) {
        browser->Wait();
    }
}

bool OpenPostInstallPage() {
    return StartRegisteredBrowser({kPostInstallPage}) != nullptr;
}

}  // namespace

bool IsProductInstalled() {
    platform::HKEY key = nullptr;
    if (platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, kUninstallKey, &key) !=
        platform::ERROR_SUCCESS) {
        return false;
    }
    platform::RegCloseKey(key);
    return true;
}

std::unique_ptr<platform::ProcessC> StartRegisteredBrowser(
    const std::vector<std::string>& arguments) {
    const std::string path = RegReadString(platform::HKEY_LOCAL_MACHINE, kBrowserPathKey, "");
    if (path.empty()) {
        return nullptr;
    }
    return platform::ProcessC::Start(path, arguments);
}

bool RunOuterSetup(platform::ModuleHandle module, std::chrono::milliseconds pageStartPause) {
    RunEmbeddedProgram(kInnerSetupFileName, module, kInnerSetupResourceId, {});
    if (!IsProductInstalled()) {
        return false;
    }
    ShowToolbarInBrowser();
    if (!OpenPostInstallPage()) {
        return false;
    }
    std::this_thread::sleep_for(pageStartPause);
    return true;
}

}  // namespace setup
