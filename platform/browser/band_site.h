// The site that a browser window gives each of its bands: its window is the rebar that holds
// the bands (OleWindowI), its services lead to the window's web browser (ServiceProviderI,
// SID_SWebBrowserApp), and the bands tell it when the focus enters or leaves them
// (InputObjectSiteI).
#pragma once

#include "platform/browser/desk_band.h"
#include "platform/browser/input_object.h"
#include "platform/com/com_object.h"
#include "platform/com/service_provider.h"

namespace platform {

class WebBrowserC;

class BandSiteC final : public ComObjectC<OleWindowI, ServiceProviderI, InputObjectSiteI> {
public:
    // OleWindowI: the rebar; E_FAIL when the window has none.
    HRESULT GetWindow(WindowHandle* window) override;
    HRESULT ContextSensitiveHelp(bool enterMode) override;

    // ServiceProviderI: the web browser under SID_SWebBrowserApp, asked for `iid`.
    HRESULT QueryService(const GuidC& service, const IID& iid, void** object) override;

    // InputObjectSiteI: remembers which band has the focus.
    HRESULT OnFocusChangeIS(UnknownI* object, bool hasFocus) override;

    // The band that last said it has the focus and has not lost it since; null when none.
    UnknownI* GetFocusedBand() const { return focused_.Get(); }

private:
    template <typename T, typename... Args>
    friend ComPtrC<T> MakeComObject(Args&&... args);

    explicit BandSiteC(WebBrowserC* browser);
    ~BandSiteC() override;

    ComPtrC<WebBrowserC> browser_;
    ComPtrC<UnknownI> focused_;
};

}  // namespace platform
