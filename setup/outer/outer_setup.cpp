#include "setup/outer/outer_setup.h"

#include <cstdio>
#include <cstdlib>

#include "engine/util/registry_values.h"
#include "platform/registry/registry.h"
#include "setup/inner/run_embedded_program.h"
#include "setup/package/product_keys.h"

using engine::RegReadString;

namespace setup {

namespace {

constexpr char kInnerSetupFileName[] = "fetchmere-setup";
// The browser that shows the bar ends at once; one that does not is left to itself after this.
constexpr std::chrono::minutes kShowToolbarWait(1);

// The browser remembers the band as shown, so the toolbar appears in the user's windows.
void ShowToolbarInBrowser(const BrowserUserC& user) {
    std::unique_ptr<platform::ProcessC> browser =
        StartRegisteredBrowser({kShowBrowserBarOption, kBandClassId}, user);
    if (browser) {
        browser->Wait(kShowToolbarWait);
    }
}

std::unique_ptr<platform::ProcessC> OpenPostInstallPage(const BrowserUserC& user) {
    return StartRegisteredBrowser({kShowPageOption, GetPostInstallPage()}, user);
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
    const std::vector<std::string>& arguments, const BrowserUserC& user) {
    const std::string path = RegReadString(platform::HKEY_LOCAL_MACHINE, kBrowserPathKey, "");
    if (path.empty() || user.kind == BrowserUserC::Kind::kNone) {
        return nullptr;
    }
    return user.kind == BrowserUserC::Kind::kOtherUser
               ? platform::ProcessC::StartAsUser(path, arguments, user.user)
               : platform::ProcessC::Start(path, arguments);
}

OuterSetupOutcome RunOuterSetup(platform::ModuleHandle module,
                                std::chrono::milliseconds pageStartPause,
                                const BrowserUserC& browserUser) {
    const std::optional<int> inner =
        RunEmbeddedProgram(kInnerSetupFileName, module, kInnerSetupResourceId, {});
    if (!inner || *inner != 0 || !IsProductInstalled()) {
        return OuterSetupOutcome::kNotInstalled;
    }
    if (browserUser.kind == BrowserUserC::Kind::kNone) {
        std::printf(
            "pellurin: installed; no browser is started for root. The post-install page: %s\n",
            GetPostInstallPage().c_str());
        return OuterSetupOutcome::kInstalled;
    }
    ShowToolbarInBrowser(browserUser);
    const std::unique_ptr<platform::ProcessC> browser = OpenPostInstallPage(browserUser);
    if (!browser) {
        return OuterSetupOutcome::kInstalled;
    }
    browser->Wait(pageStartPause);
    return OuterSetupOutcome::kPageOpened;
}

}  // namespace setup
