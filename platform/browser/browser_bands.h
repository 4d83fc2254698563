// The bands of one browser window: an object of every band class registered as a toolbar of
// the browser (browser_bars.h), made through its library (in_process_server.h) on the window's
// thread, given a site (band_site.h) and put into a band of the frame's rebar with its window;
// shown unless the user's browser windows were told to hide that class. The bands live until
// the window quits: each still sees OnQuit, then loses its site and is let go.
#pragma once

#include <string>
#include <vector>

#include "platform/browser/band_site.h"
#include "platform/browser/browser_bar_host.h"
#include "platform/browser/web_browser_events.h"

namespace platform {

class WebBrowserC;

class BrowserBandsC final : public ComObjectC<WebBrowserEventsI>, public BrowserBarHostI {
public:
    // What became of one registered class.
    struct LoadResultC {
        GuidC classId;
        HRESULT result = S_OK;  // failure: the class has no band in this window
    };

    // Loads the bands into the window of `browser`, a top-level browser window of the calling
    // thread; gives what became of each registered class, in the order of registration.
    static std::vector<LoadResultC> Load(WebBrowserC& browser);

    // BrowserBarHostI: shows or hides the band's window and its rebar band.
    bool ShowBar(const GuidC& classId, bool show) override;
    // BrowserBarHostI: a key message goes first to the band that has the focus
    // (TranslateAcceleratorIO); Tab that it leaves moves the focus back to the page (the band
    // is deactivated), Tab in the page moves it into the first shown band that takes it
    // (UIActivateIO).
    bool TranslateKey(const MessageC& message) override;

    // WebBrowserEventsI: OnQuit lets go of the bands.
    HRESULT GetIDsOfNames(const std::string& name, DISPID* id) override;
    HRESULT Invoke(DISPID id, uint16_t flags, DispParamsC* params, VariantC* result) override;

private:
    template <typename T, typename... Args>
    friend ComPtrC<T> MakeComObject(Args&&... args);

    struct BandC {
        GuidC classId;
        ComPtrC<UnknownI> object;
        ComPtrC<DeskBandI> deskBand;  // null when the object is no desk band
        WindowHandle window = nullptr;
        uint32_t rebarId = 0;  // 0 when the band has no window in the rebar
    };

    explicit BrowserBandsC(WebBrowserC& browser);
    ~BrowserBandsC() override;

    HRESULT AddBand(const GuidC& classId);
    void InsertIntoRebar(BandC& band, bool shown);
    void Unload();

    ComPtrC<WebBrowserC> browser_;
    ComPtrC<BandSiteC> site_;
    std::vector<BandC> bands_;
    uint32_t lastRebarId_ = 0;
    uint32_t cookie_ = 0;
};

}  // namespace platform
