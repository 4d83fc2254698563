// The exported base of a sink of the browser's events: a plug-in derives from it, overrides
// Invoke and connects the sink to a browser with Create. A sink is counted and deleted by its
// last Release.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/host_export.h"
#include "platform/browser/web_browser_events.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/com/com_ptr.h"

namespace host {

class FM_HOST_API WebBrowserEventsC : public platform::WebBrowserEventsI {
public:
    WebBrowserEventsC();
    WebBrowserEventsC(const WebBrowserEventsC&) = delete;
    WebBrowserEventsC& operator=(const WebBrowserEventsC&) = delete;

    // Answers UnknownI, DispatchI and WebBrowserEventsI.
    platform::HRESULT QueryInterface(const platform::IID& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    // No names are known.
    platform::HRESULT GetIDsOfNames(const std::string& name, platform::DISPID* id) override;
    // Does nothing and succeeds; a sink overrides it.
    platform::HRESULT Invoke(platform::DISPID id, uint16_t flags, platform::DispParamsC* params,
                             platform::VariantC* result) override;

    // Keeps the browser and connects to its events; true only when the connection was made.
    // False for a null browser.
    virtual bool Create(platform::WebBrowserI* browser);
    // Disconnects when connected. The browser stays held until the sink is deleted.
    virtual void Quit();

protected:
    virtual ~WebBrowserEventsC();

private:
    platform::ComPtrC<platform::WebBrowserI> browser_;
    uint32_t cookie_ = 0;
    std::atomic<uint32_t> references_{0};
};

}  // namespace host
