#include "controller/plugin/download_events.h"

#include "controller/plugin/download_command_set.h"
#include "platform/base/module.h"
#include "platform/browser/page_request.h"
#include "platform/browser/web_browser_events.h"
#include "platform/com/variant.h"

namespace controller {

namespace {

constexpr size_t kBeforeNavigateArgs = 7;

}  // namespace

DownloadEventsC::DownloadEventsC(DownloadCommandSetC* controller) : controller_(controller) {}

bool DownloadEventsC::Create(platform::WebBrowserI* browser) {
    if (!WebBrowserEventsC::Create(browser)) {
        return false;
    }
    AddRef();
    return true;
}

void DownloadEventsC::Quit() {
    WebBrowserEventsC::Quit();
    if (Release() > 0) {
        // Page script still holds the sink: its code must stay loaded for as long as the
        // process may call it, so the library is never unloaded from now on.
        static int anchor;
        platform::LoadLibrary(
            platform::GetModuleFileName(platform::GetModuleHandleFromAddress(&anchor)));
    }
}

platform::HRESULT DownloadEventsC::Invoke(platform::DISPID id, uint16_t,
                                          platform::DispParamsC* params, platform::VariantC*) {
    if (params == nullptr) {
        return platform::E_INVALIDARG;
    }
    if (controller_ == nullptr) {
        return platform::S_OK;
    }
    // The browser and page script call in from their own loops: whatever fails here ends the
    // handling of this one event.
    try {
        Dispatch(id, *params);
    } catch (...) {
    }
    return platform::S_OK;
}

void DownloadEventsC::Dispatch(platform::DISPID id, platform::DispParamsC& params) {
    switch (id) {
        case platform::DISPID_BEFORENAVIGATE2: {
            if (params.args.size() < kBeforeNavigateArgs) {
                return;
            }
            std::string address;
            if (platform::Failed(params.args[1].ChangeTypeToString(&address))) {
                return;
            }
            const bool cancel = controller_->OnBeforeNavigate(address);
            if (bool* flag = params.args[6].GetBoolRef()) {
                *flag = cancel;
            }
            break;
        }
        case platform::DISPID_NAVIGATECOMPLETE2:
        case platform::DISPID_DOWNLOADCOMPLETE:
            controller_->SetPageScriptProperty();
            break;
        case platform::DISPID_DOCUMENTCOMPLETE:
            controller_->OnDocumentComplete();
            controller_->SetPageScriptProperty();
            break;
        case platform::DISPID_VALUE: {
            std::string text;
            if (params.args.size() == 1 && params.args[0].GetString(&text)) {
                controller_->OnScriptCall(text, platform::GetRequestingPage());
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace controller
