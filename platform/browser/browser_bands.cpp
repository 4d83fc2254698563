/*
 * Builds and tears down the bands of one browser window. Load reads the registered toolbar classes
 * and makes one BrowserBandsC. AddBand then creates each class's object, sites it on the shared
 * BandSiteC and puts its window into the frame's rebar, hidden when the user's setting says so.
 * Once at least one band stands, the object advises the browser's event connection point and
 * becomes the browser's bar host, which routes ShowBar and TranslateKey here. OnQuit arrives
 * through Invoke and runs Unload, which closes, unsites and removes each band, then unadvises
 * using cookie_.
 */
#include "platform/browser/browser_bands.h"

#include <algorithm>

#include "platform/base/messages.h"
#include "platform/browser/browser_bars.h"
#include "platform/browser/input_object.h"
#include "platform/browser/web_browser.h"
#include "platform/com/in_process_server.h"
#include "platform/com/object_with_site.h"
#include "platform/ui/focus.h"
#include "platform/ui/rebar.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace platform {

// Holds a reference to the browser and makes the single band site that AddBand gives to every band
// of this window.
BrowserBandsC::BrowserBandsC(WebBrowserC& browser)
    : browser_(&browser), site_(MakeComObject<BandSiteC>(&browser)) {}

BrowserBandsC::~BrowserBandsC() = default;

// Returns an empty list without making any object when no class is registered. Otherwise each
// registered class gets one entry, in registry order, carrying AddBand's result, even when the
// whole set is unloaded below.
std::vector<BrowserBandsC::LoadResultC> BrowserBandsC::Load(WebBrowserC& browser) {
    std::vector<LoadResultC> results;
    const std::vector<GuidC> toolbars = GetRegisteredToolbars();
    if (toolbars.empty()) {
        return results;
    }
    ComPtrC<BrowserBandsC> bands = MakeComObject<BrowserBandsC>(browser);
    for (const GuidC& classId : toolbars) {
        results.push_back({classId, bands->AddBand(classId)});
    }
    // Connected after the bands, so that each band sees OnQuit before it is let go.
    ComPtrC<ConnectionPointI> point;
    // Gives up when no class produced a band, when the browser offers no event connection point,
    // or when Advise refuses; each case unloads the bands already made, so none stays in the rebar
    // without a host.
    if (bands->bands_.empty() ||
        Failed(browser.FindConnectionPoint(WebBrowserEventsI::kIid, &point)) || !point ||
        Failed(point->Advise(static_cast<WebBrowserEventsI*>(bands.Get()), &bands->cookie_))) {
        bands->Unload();
        return results;
    }
    // The browser learns of the host only after Advise succeeded, so ShowBar and TranslateKey
    // reach only a set that will also see OnQuit.
    browser.SetBarHost(bands.Get());
    return results;
}

// A band that fails before SetSite succeeds is never kept; its local object is released when band
// leaves scope. A failed SetSite is answered with SetSite(nullptr), so the object is left with no
// site.
HRESULT BrowserBandsC::AddBand(const GuidC& classId) {
    BandC band;
    band.classId = classId;
    void* made = nullptr;
    HRESULT result = CreateInProcessObject(classId, UnknownI::kIid, &made);
    if (Failed(result)) {
        return result;
    }
    band.object = ComPtrC<UnknownI>::Attach(static_cast<UnknownI*>(made));
    const ComPtrC<ObjectWithSiteI> withSite = band.object.As<ObjectWithSiteI>();
    if (!withSite) {
        return E_NOINTERFACE;
    }
    result = withSite->SetSite(static_cast<OleWindowI*>(site_.Get()));
    if (Failed(result)) {
        withSite->SetSite(nullptr);
        return result;
    }
    // An object that is no desk band is still kept with its site, but gets no window and no rebar
    // band; a desk band whose GetWindow fails is treated the same way for the rebar.
    band.deskBand = band.object.As<DeskBandI>();
    if (band.deskBand && Failed(band.deskBand->GetWindow(&band.window))) {
        band.window = nullptr;
    }
    // The per-user setting decides both the rebar style and ShowDW, so the rebar band and the
    // band's own window start in agreement.
    const bool shown = IsBrowserBarShown(classId);
    InsertIntoRebar(band, shown);
    if (band.deskBand) {
        band.deskBand->ShowDW(shown);
    }
    bands_.push_back(std::move(band));
    return S_OK;
}

// Without a band window or a rebar this returns early and rebarId stays 0, which makes ShowBar and
// Unload skip the rebar for this band.
void BrowserBandsC::InsertIntoRebar(BandC& band, bool shown) {
    const WindowHandle rebar = browser_->GetRebarWindow();
    if (band.window == nullptr || rebar == nullptr) {
        return;
    }
    RebarBandInfoC info;
    info.mask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_ID;
    info.style = RBBS_CHILDEDGE | (shown ? 0 : RBBS_HIDDEN);
    info.child = band.window;
    // Ids start at 1 and grow by one per attempt, so 0 can mean "not in the rebar"; an id is used
    // up even when insertion fails.
    info.id = ++lastRebarId_;
    DeskBandInfoC sizes;
    sizes.mask = DBIM_MINSIZE | DBIM_ACTUAL | DBIM_TITLE | DBIM_MODEFLAGS;
    // deskBand is non-null here, because window is only ever set through the desk band's
    // GetWindow. If GetBandInfo fails, the band is still inserted with only its style, child and
    // id. Negative sizes are clamped before the unsigned cast, e.g. a minimum of -1 becomes 0
    // rather than wrapping.
    if (Succeeded(band.deskBand->GetBandInfo(info.id, 0, &sizes))) {
        info.mask |= RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_TEXT;
        info.cxMinChild = static_cast<uint32_t>(std::max(sizes.minSize.x, 0));
        info.cyMinChild = static_cast<uint32_t>(std::max(sizes.minSize.y, 0));
        info.cx = static_cast<uint32_t>(std::max(sizes.actual.x, 0));
        info.text = sizes.title;
        if ((sizes.modeFlags & DBIMF_USECHEVRON) != 0) {
            info.style |= RBBS_USECHEVRON;
        }
    }
    // Index -1 appends after the last band; the id is recorded only when the rebar reports
    // success.
    if (SendMessage(rebar, RB_INSERTBAND, static_cast<uintptr_t>(-1),
                    reinterpret_cast<intptr_t>(&info)) != 0) {
        band.rebarId = info.id;
    }
}

// Acts on the first band of that class only. The rebar band is looked up by id each time because
// its index shifts as bands come and go. Returns true even when the band has no rebar band or no
// desk band.
bool BrowserBandsC::ShowBar(const GuidC& classId, bool show) {
    for (BandC& band : bands_) {
        if (band.classId != classId) {
            continue;
        }
        const WindowHandle rebar = browser_->GetRebarWindow();
        if (band.rebarId != 0 && rebar != nullptr) {
            const intptr_t index = SendMessage(rebar, RB_IDTOINDEX, band.rebarId, 0);
            SendMessage(rebar, RB_SHOWBAND, static_cast<uintptr_t>(index), show ? 1 : 0);
        }
        if (band.deskBand) {
            band.deskBand->ShowDW(show);
        }
        return true;
    }
    return false;
}

bool BrowserBandsC::TranslateKey(const MessageC& message) {
    // Non-key messages, and any message while no band is loaded, pass through untouched.
    if (!IsKeyMessage(message.message) || bands_.empty()) {
        return false;
    }
    // Only a Tab key-down counts as a focus move; a Tab key-up goes the ordinary way.
    const bool tab = message.message == WM_KEYDOWN && message.wParam == VK_TAB;
    // A focused band without InputObjectI is treated as if no band had the focus.
    const ComPtrC<InputObjectI> focused =
        site_->GetFocusedBand() != nullptr
            ? ComPtrC<UnknownI>(site_->GetFocusedBand()).As<InputObjectI>()
            : ComPtrC<InputObjectI>();
    // HasFocusIO must answer exactly S_OK; S_FALSE or an error means the focus is elsewhere.
    if (focused && focused->HasFocusIO() == S_OK) {
        if (focused->TranslateAcceleratorIO(&message) == S_OK) {
            return true;
        }
        if (!tab) {
            return false;
        }
        // A Tab the band did not use leaves it: the band is deactivated, the page's view window
        // gets the focus, and the Tab is consumed.
        focused->UIActivateIO(false, nullptr);
        SetFocus(browser_->GetViewWindow());
        return true;
    }
    // With no band focused, only a Tab aimed at the view window moves the focus into a band.
    if (!tab || message.window != browser_->GetViewWindow()) {
        return false;
    }
    // Bands are tried in load order. One that is hidden, has no window, refuses activation or
    // activates without reporting focus is skipped; if none takes the Tab it passes through.
    for (BandC& band : bands_) {
        const ComPtrC<InputObjectI> input = band.object.As<InputObjectI>();
        if (input && band.window != nullptr && (GetWindowStyle(band.window) & WS_VISIBLE) != 0 &&
            Succeeded(input->UIActivateIO(true, &message)) && input->HasFocusIO() == S_OK) {
            return true;
        }
    }
    return false;
}

// No names are resolved; events arrive only by DISPID through Invoke.
HRESULT BrowserBandsC::GetIDsOfNames(const std::string&, DISPID*) {
    return DISP_E_UNKNOWNNAME;
}

HRESULT BrowserBandsC::Invoke(DISPID id, uint16_t, DispParamsC*, VariantC*) {
    if (id == DISPID_ONQUIT) {
        // keep holds a reference through Unload, so the object cannot be destroyed mid-teardown
        // even if unadvising lets go of what the connection held.
        const ComPtrC<BrowserBandsC> keep(this);
        Unload();
    }
    return S_OK;
}

void BrowserBandsC::Unload() {
    // Detaching from the browser first stops ShowBar and TranslateKey from arriving during
    // teardown.
    browser_->SetBarHost(nullptr);
    const WindowHandle rebar = browser_->GetRebarWindow();
    std::vector<BandC> bands;
    // Swapping empties bands_ before any band is called, so a re-entrant call sees no bands and a
    // second Unload finds nothing to do.
    bands.swap(bands_);
    for (BandC& band : bands) {
        if (band.deskBand) {
            band.deskBand->CloseDW(0);
        }
        if (const ComPtrC<ObjectWithSiteI> withSite = band.object.As<ObjectWithSiteI>()) {
            withSite->SetSite(nullptr);
        }
        if (band.rebarId != 0 && rebar != nullptr) {
            const intptr_t index = SendMessage(rebar, RB_IDTOINDEX, band.rebarId, 0);
            SendMessage(rebar, RB_DELETEBAND, static_cast<uintptr_t>(index), 0);
        }
    }
    // The band objects are released only after every one has been closed and unsited.
    bands.clear();
    // cookie_ is non-zero only after a successful Advise; zeroing it keeps a repeated Unload from
    // unadvising twice.
    if (cookie_ != 0) {
        ComPtrC<ConnectionPointI> point;
        if (Succeeded(browser_->FindConnectionPoint(WebBrowserEventsI::kIid, &point)) && point) {
            point->Unadvise(cookie_);
        }
        cookie_ = 0;
    }
}

}  // namespace platform
