#include "setup/outer/outer_setup.h"

#include <cstdlib>

#include "engine/util/registry_values.h"
#include "platform/registry/registry.h"
#include "setup/inner/run_embedded_program.h"
#include "setup/package/product_keys.h"

namespace setup {

namespace {

constexpr char kInnerSetupFileName[] = "fetchmere-setup";
// The browser that shows the bar ends at once; one that does not is left to itself after this.
constexpr std::chrono::minutes kShowToolbarWait(1);

// The browser remembers the band as shown, so the toolbar appears in the user's windows.
void ShowToolbarInBrowser() {
    std::unique_ptr<platform::ProcessC> browser =
        StartRegisteredBrowser({kShowBrowserBarOption, kBandClassId});
    if (browser) {
        browser->Wait(kShowToolbarWait);
    }
}

std::unique_ptr<platform::ProcessC> OpenPostInstallPage() {
    return StartRegisteredBrowser({kShowPageOption, GetPostInstallPage()});
}

}  // namespace

std::string GetPostInstallPage() {
    const char* page = std::getenv(kPostInstallPageVariable);
    return page != nullptr && *page != '\0' ? page : kPostInstallPage;
}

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

OuterSetupOutcome RunOuterSetup(platform::ModuleHandle module,
                                std::chrono::milliseconds pageStartPause) {
    const std::optional<int> inner =
        RunEmbeddedProgram(kInnerSetupFileName, module, kInnerSetupResourceId, {});
    if (!inner || *inner != 0 || !IsProductInstalled()) {
        return OuterSetupOutcome::kNotInstalled;
    }
    ShowToolbarInBrowser();
    const std::unique_ptr<platform::ProcessC> browser = OpenPostInstallPage();
    if (!browser) {
        return OuterSetupOutcome::kInstalled;
    }
    browser->Wait(pageStartPause);
    return OuterSetupOutcome::kPageOpened;
}

}  // namespace setup
