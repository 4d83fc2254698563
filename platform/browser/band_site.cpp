/*
 * Answers a band's requests to its site by forwarding them to the web browser it holds a reference
 * to, and tracks the band that last reported the focus.
 */
#include "platform/browser/band_site.h"

#include "platform/browser/browser_services.h"
#include "platform/browser/web_browser.h"

namespace platform {

BandSiteC::BandSiteC(WebBrowserC* browser) : browser_(browser) {}

BandSiteC::~BandSiteC() = default;

HRESULT BandSiteC::GetWindow(WindowHandle* window) {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = browser_->GetRebarWindow();
    return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT BandSiteC::ContextSensitiveHelp(bool) {
    return E_NOTIMPL;
}

HRESULT BandSiteC::QueryService(const GuidC& service, const IID& iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // Only SID_SWebBrowserApp is served; any other service fails with *object already null.
    if (service != SID_SWebBrowserApp) {
        return E_NOINTERFACE;
    }
    return browser_->QueryInterface(iid, object);
}

HRESULT BandSiteC::OnFocusChangeIS(UnknownI* object, bool hasFocus) {
    if (hasFocus) {
        focused_ = ComPtrC<UnknownI>(object);
    } else if (focused_.Get() == object) {
        focused_.Reset();
    }
    return S_OK;
}

}  // namespace platform
