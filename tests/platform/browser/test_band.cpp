// A band library for the tests of band hosting: its one class makes a band whose window is a
// "Static" child of the site's window. What the band is told goes, one line each, to the file
// that FM_TEST_BAND_LOG names. As an input object it takes the focus when activated and takes
// Backspace while it has the focus.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/browser/browser_services.h"
#include "platform/browser/desk_band.h"
#include "platform/browser/input_object.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/com/class_factory.h"
#include "platform/com/com_object.h"
#include "platform/com/object_with_site.h"
#include "platform/com/service_provider.h"
#include "platform/ui/focus.h"
#include "platform/ui/window.h"

namespace {

// {6F1D3E2A-9B47-4C85-A1D2-3E4F5A6B7C8D}
constexpr platform::GuidC kTestBandClass = {
    0x6F1D3E2A, 0x9B47, 0x4C85, {0xA1, 0xD2, 0x3E, 0x4F, 0x5A, 0x6B, 0x7C, 0x8D}};

// Appends one line per call and opens and closes the file each time, so every line is on disk
// while the host is still running. It does nothing when the variable is unset or the file cannot
// be opened.
void Log(const std::string& line) {
    const char* path = std::getenv("FM_TEST_BAND_LOG");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// Holds one site and one child window at a time: the window is made when a site is set and
// destroyed when the site is cleared.
class TestBandC final : public platform::ComObjectC<platform::ObjectWithSiteI, platform::DeskBandI,
                                                    platform::InputObjectI> {
public:
    // A null site destroys the window and drops the site. Otherwise the site must give a parent
    // window through OleWindowI and the browser through its service provider; if either is
    // missing, the reason is logged and the call fails, though the site stays held. The log names
    // the classes of the parent's parent and of the browser's frame window.
    platform::HRESULT SetSite(platform::UnknownI* site) override {
        if (site == nullptr) {
            Log("SetSite none");
            platform::DestroyWindow(window_);
            window_ = nullptr;
            site_.Reset();
            return platform::S_OK;
        }
        site_ = platform::ComPtrC<platform::UnknownI>(site);
        platform::WindowHandle parent = nullptr;
        const auto oleWindow = site_.As<platform::OleWindowI>();
        if (!oleWindow || platform::Failed(oleWindow->GetWindow(&parent))) {
            Log("SetSite without a window");
            return platform::E_FAIL;
        }
        const auto services = site_.As<platform::ServiceProviderI>();
        void* found = nullptr;
        if (!services || platform::Failed(services->QueryService(
                             platform::SID_SWebBrowserApp, platform::WebBrowserI::kIid, &found))) {
            Log("SetSite without a browser");
            return platform::E_FAIL;
        }
        // Attach adopts the reference that QueryService returned without adding another.
        const auto browser = platform::ComPtrC<platform::WebBrowserI>::Attach(
            static_cast<platform::WebBrowserI*>(found));
        platform::WindowHandle frame = nullptr;
        browser->GetWindow(&frame);
        platform::WindowParamsC params;
        params.className = "Static";
        params.text = "Test band";
        params.style = platform::WS_CHILD;
        params.parent = parent;
        // 120 by 22, the same size that GetBandInfo reports as the band's actual size.
        params.rect = {0, 0, 120, 22};
        window_ = platform::CreateWindow(params);
        Log(std::string("SetSite in ") + platform::GetClassName(platform::GetParent(parent)) +
            " of " + platform::GetClassName(frame));
        return platform::S_OK;
    }
    platform::HRESULT GetSite(const platform::IID& iid, void** site) override {
        // Fails with E_FAIL while no site is held.
        return site_ ? site_->QueryInterface(iid, site) : platform::E_FAIL;
    }

    platform::HRESULT GetWindow(platform::WindowHandle* window) override {
        *window = window_;
        return platform::S_OK;
    }
    platform::HRESULT ContextSensitiveHelp(bool) override { return platform::E_NOTIMPL; }
    platform::HRESULT ShowDW(bool show) override {
        Log(show ? "ShowDW shown" : "ShowDW hidden");
        platform::ShowWindow(window_, show);
        return platform::S_OK;
    }
    platform::HRESULT CloseDW(uint32_t) override {
        Log("CloseDW");
        // Closing only hides the window; the window is destroyed when the site is cleared.
        platform::ShowWindow(window_, false);
        return platform::S_OK;
    }
    platform::HRESULT ResizeBorderDW(const platform::BorderRectC*, platform::UnknownI*,
                                     bool) override {
        return platform::E_NOTIMPL;
    }
    platform::HRESULT GetBandInfo(uint32_t, uint32_t, platform::DeskBandInfoC* info) override {
        if (info == nullptr) {
            return platform::E_INVALIDARG;
        }
        // The height is fixed at 22. The width has a minimum of 60, a maximum given as -1 and an
        // actual width of 120, which matches the window.
        info->minSize = {60, 22};
        info->maxSize = {-1, 22};
        info->actual = {120, 22};
        info->title = "";
        info->modeFlags = platform::DBIMF_USECHEVRON;
        return platform::S_OK;
    }

    // Logs the key code when activation comes from a key message. Activation moves the focus to
    // the band's window and, when the site is an input object site, tells it that the band now has
    // the focus; deactivation only logs.
    platform::HRESULT UIActivateIO(bool activate, const platform::MessageC* message) override {
        Log(std::string("UIActivateIO ") + (activate ? "on" : "off") +
            (message != nullptr ? " by key " + std::to_string(message->wParam) : ""));
        if (activate) {
            platform::SetFocus(window_);
            if (const auto site = site_.As<platform::InputObjectSiteI>()) {
                site->OnFocusChangeIS(static_cast<platform::DeskBandI*>(this), true);
            }
        }
        return platform::S_OK;
    }
    platform::HRESULT HasFocusIO() override {
        // S_OK only while the band's own window exists and holds the focus.
        return window_ != nullptr && platform::GetFocus() == window_ ? platform::S_OK
                                                                     : platform::S_FALSE;
    }
    platform::HRESULT TranslateAcceleratorIO(const platform::MessageC* message) override {
        // Only a key-down with key code 0x08 is taken. Every message is logged, and S_FALSE leaves
        // all other messages to the host.
        const bool taken = message->message == platform::WM_KEYDOWN && message->wParam == 0x08;
        Log("TranslateAcceleratorIO " + std::to_string(message->message) + " key " +
            std::to_string(message->wParam) + (taken ? " taken" : ""));
        return taken ? platform::S_OK : platform::S_FALSE;
    }

private:
    platform::ComPtrC<platform::UnknownI> site_;
    platform::WindowHandle window_ = nullptr;
};

class TestBandFactoryC final : public platform::ComObjectC<platform::ClassFactoryI> {
public:
    platform::HRESULT CreateInstance(platform::UnknownI* outer, const platform::IID& iid,
                                     void** object) override {
        // Aggregation is refused; otherwise each request makes a new band and hands it out through
        // the requested interface.
        if (outer != nullptr) {
            return platform::CLASS_E_NOAGGREGATION;
        }
        const auto band = platform::MakeComObject<TestBandC>();
        return band->QueryInterface(iid, object);
    }
    // Locking is accepted and does nothing.
    platform::HRESULT LockServer(bool) override { return platform::S_OK; }
};

}  // namespace

// Exported with default visibility so the host can find it by name in the loaded library. Only
// kTestBandClass is served; any other class id clears the output and fails.
extern "C" __attribute__((visibility("default"))) platform::HRESULT DllGetClassObject(
    const platform::GuidC& classId, const platform::IID& iid, void** object) {
    if (classId != kTestBandClass) {
        *object = nullptr;
        return platform::CLASS_E_CLASSNOTAVAILABLE;
    }
    const auto factory = platform::MakeComObject<TestBandFactoryC>();
    return factory->QueryInterface(iid, object);
}
