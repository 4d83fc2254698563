// The controller's sink of its browser's events, which is also the script property "fetchmere"
// of every page and frame that the browser shows: page script calls it to hand in a link.
// Nothing that goes wrong while an event is handled leaves Invoke.
#pragma once

#include "host/command_api.h"

namespace controller {

class DownloadCommandSetC;

class DownloadEventsC : public host::WebBrowserEventsC {
public:
    // Made with no reference: Create takes the one that Quit gives back.
    explicit DownloadEventsC(DownloadCommandSetC* controller);

    platform::HRESULT Invoke(platform::DISPID id, uint16_t flags, platform::DispParamsC* params,
                             platform::VariantC* result) override;
    bool Create(platform::WebBrowserI* browser) override;
    // Gives back the reference that Create took. When a page still holds the sink then, the
    // library stays loaded for good.
    void Quit() override;

    // The controller goes: later events and calls of pages that still hold the sink are
    // ignored.
    void DetachController() { controller_ = nullptr; }

private:
    void Dispatch(platform::DISPID id, platform::DispParamsC& params);

    DownloadCommandSetC* controller_;
};

}  // namespace controller
