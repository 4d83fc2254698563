// The band object: the browser makes one for every browser window that shows the toolbar and
// hands it its site. It finds the web browser and the frame window, listens to the browser's
// events, has its toolbar context make the toolbar, answers the band and focus queries, shows
// itself once on a row of its own and unloads the plug-ins when the browser quits.
#pragma once

#include <cstdint>

#include "host/band_context.h"
#include "platform/browser/desk_band.h"
#include "platform/browser/input_object.h"
#include "platform/browser/web_browser_events.h"
#include "platform/com/com_object.h"
#include "platform/com/connection_point.h"
#include "platform/com/object_with_site.h"

namespace host {

// The band's own dual interface; it has no operations of its own.
class IEHookI : public platform::DispatchI {
public:
    // {492633C8-4F4E-475E-8AA7-6F1B0799C929}
    static constexpr platform::IID kIid = {
        0x492633C8, 0x4F4E, 0x475E, {0x8A, 0xA7, 0x6F, 0x1B, 0x07, 0x99, 0xC9, 0x29}};
    using BaseI = platform::DispatchI;

protected:
    ~IEHookI() = default;
};

class IEHookC final
    : public platform::ComObjectC<platform::ObjectWithSiteI, platform::InputObjectI,
                                  platform::DeskBandI, IEHookI, platform::WebBrowserEventsI> {
public:
    // The band's height in pixels.
    static constexpr int32_t kBandHeight = 22;

    // ObjectWithSiteI. With a site: takes the browser and the frame window, connects to the
    // browser's events and has the context make the toolbar (S_OK also without a toolbar);
    // E_FAIL without the site's window or browser, E_POINTER without the browser's connection
    // points, and the site's own failure when it cannot answer for its focus interface. Without
    // a site: the plug-ins quit with their toolbar (they stay loaded until the browser quits or
    // the band goes), the windows are destroyed and the band disconnects. A band that has a site
    // lets go of it in the same way before it takes another.
    platform::HRESULT SetSite(platform::UnknownI* site) override;
    platform::HRESULT GetSite(const platform::IID& iid, void** site) override;

    // InputObjectI.
    platform::HRESULT UIActivateIO(bool activate, const platform::MessageC* message) override;
    platform::HRESULT HasFocusIO() override;
    platform::HRESULT TranslateAcceleratorIO(const platform::MessageC* message) override;

    // DeskBandI with OleWindowI and DockingWindowI.
    platform::HRESULT GetWindow(platform::WindowHandle* window) override;
    platform::HRESULT ContextSensitiveHelp(bool enterMode) override;
    platform::HRESULT ShowDW(bool show) override;
    platform::HRESULT CloseDW(uint32_t reserved) override;
    platform::HRESULT ResizeBorderDW(const platform::BorderRectC* border, platform::UnknownI* site,
                                     bool reserved) override;
    platform::HRESULT GetBandInfo(uint32_t bandId, uint32_t viewMode,
                                  platform::DeskBandInfoC* info) override;

    // The browser's events: the first NavigateComplete2 shows the band once per user, OnQuit
    // unloads the plug-ins.
    platform::HRESULT GetIDsOfNames(const std::string& name, platform::DISPID* id) override;
    platform::HRESULT Invoke(platform::DISPID id, uint16_t flags, platform::DispParamsC* params,
                             platform::VariantC* result) override;

    BandContextC& GetContext() { return context_; }

private:
    template <typename T, typename... Args>
    friend platform::ComPtrC<T> platform::MakeComObject(Args&&... args);

    // `windows` makes the toolbar's windows; `folder` is where the plug-ins are searched.
    IEHookC(ToolBarWindowsI* windows, std::string folder);
    ~IEHookC() override;

    void* FindInterface(const platform::IID& iid) override;
    platform::HRESULT TakeSite(platform::UnknownI* site);
    void LetGoOfSite();
    void Disconnect();

    ToolBarWindowsI* windows_;
    platform::ComPtrC<platform::UnknownI> site_;
    platform::ComPtrC<platform::WebBrowserI> browser_;
    platform::ComPtrC<platform::ConnectionPointContainerI> container_;
    uint32_t cookie_ = 0;
    platform::WindowHandle frame_ = nullptr;
    platform::WindowHandle siteWindow_ = nullptr;
    platform::WindowHandle reflectionWindow_ = nullptr;
    platform::WindowHandle toolbarWindow_ = nullptr;
    platform::ComPtrC<platform::InputObjectSiteI> inputSite_;
    bool navigated_ = false;
    BandContextC context_;
};

}  // namespace host
