/*
 * A reference-counted event sink that connects itself to a browser's event connection point.
 * Create finds the point through the browser's connection-point container and registers the sink
 * with Advise, keeping the returned cookie. Quit finds the point again and unregisters with that
 * cookie. Events arrive at Invoke, which accepts each one without acting on it.
 */
#include "host/browser_event_sink.h"

#include "platform/com/connection_point.h"

namespace host {

namespace {

platform::ComPtrC<platform::ConnectionPointI> FindEventsPoint(platform::WebBrowserI* browser) {
    platform::ComPtrC<platform::ConnectionPointI> point;
    const auto container =
        platform::ComPtrC<platform::WebBrowserI>(browser).As<platform::ConnectionPointContainerI>();
    // An empty pointer is returned when the browser has no container, or no point for the browser
    // events interface.
    if (!container || platform::Failed(container->FindConnectionPoint(
                          platform::WebBrowserEventsI::kIid, &point))) {
        return {};
    }
    return point;
}

}  // namespace

WebBrowserEventsC::WebBrowserEventsC() = default;

WebBrowserEventsC::~WebBrowserEventsC() = default;

platform::HRESULT WebBrowserEventsC::QueryInterface(const platform::IID& iid, void** object) {
    if (object == nullptr) {
        return platform::E_POINTER;
    }
    if (iid == platform::UnknownI::kIid || iid == platform::DispatchI::kIid ||
        iid == platform::WebBrowserEventsI::kIid) {
        *object = static_cast<platform::WebBrowserEventsI*>(this);
        AddRef();
        return platform::S_OK;
    }
    *object = nullptr;
    return platform::E_NOINTERFACE;
}

uint32_t WebBrowserEventsC::AddRef() {
    return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t WebBrowserEventsC::Release() {
    // The decrement is acq_rel so that writes made by other holders are seen before the object
    // deletes itself at zero.
    const uint32_t count = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

platform::HRESULT WebBrowserEventsC::GetIDsOfNames(const std::string&, platform::DISPID* id) {
    if (id != nullptr) {
        *id = platform::DISPID_UNKNOWN;
    }
    return platform::E_NOTIMPL;
}

platform::HRESULT WebBrowserEventsC::Invoke(platform::DISPID, uint16_t, platform::DispParamsC*,
                                            platform::VariantC*) {
    return platform::S_OK;
}

bool WebBrowserEventsC::Create(platform::WebBrowserI* browser) {
    if (browser == nullptr) {
        return false;
    }
    browser_ = browser;
    const auto point = FindEventsPoint(browser);
    return point && platform::Succeeded(point->Advise(this, &cookie_));
}

void WebBrowserEventsC::Quit() {
    if (cookie_ == 0 || !browser_) {
        return;
    }
    if (const auto point = FindEventsPoint(browser_.Get())) {
        point->Unadvise(cookie_);
    }
}

}  // namespace host
