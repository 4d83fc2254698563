// The controller's share of the browser's events: routing the navigations, the completed
// documents, the page-script property and the calls that page script makes through it.
#include "controller/download_call.h"
#include "controller/plugin/download_command_set.h"
#include "controller/plugin/download_events.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "engine/util/log_file.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/page_request.h"
#include "platform/browser/page_script_log.h"
#include "platform/browser/page_window.h"

using engine::IsSameUrl;
using engine::LogLine;
using engine::SetScriptProperty;

namespace controller {

namespace {

// Name of the script property that the plug-in's object is published under on the page's window.
constexpr char kPropertyName[] = "fetchmere";

// Puts an empty object into the property of the page's window and of its frames' windows.
void ClearProperty(const platform::ComPtrC<platform::BrowserDocumentC>& document) {
    if (!document) {
        return;
    }
    // Frames are cleared first, recursively, so nested frames lose the property as well as the top
    // window.
    for (const auto& frame : document->GetFrameBrowsers()) {
        platform::ComPtrC<platform::BrowserDocumentC> frameDocument;
        if (frame && platform::Succeeded(frame->GetDocument(&frameDocument))) {
            ClearProperty(frameDocument);
        }
    }
    const auto window = document->GetWindow().As<platform::DispatchExI>();
    platform::DISPID id = platform::DISPID_UNKNOWN;
    // A window without the property is left alone.
    if (!window || platform::Failed(window->GetDispID(kPropertyName, 0, &id))) {
        return;
    }
    platform::DispParamsC params{{platform::VariantC::Dispatch({})}};
    window->Invoke(id, platform::DISPATCH_PROPERTYPUT, &params, nullptr);
}

// What a page asked for and did not get goes to the product's log and to the browser's log of
// what pages are refused.
void LogRefusal(const std::string& requester, const std::string& what) {
    // A call with no known requesting page is logged as "no page".
    LogLine("Refused for %s: %s", requester.empty() ? "no page" : requester.c_str(), what.c_str());
    platform::LogPageRefusal(requester, what);
}

}  // namespace

void DownloadCommandSetC::SetPageScriptProperty() {
    windowThread_.AssertCurrent();
    // Without a browser or an events object there is nothing to publish.
    if (!browser_ || events_ == nullptr) {
        return;
    }
    platform::ComPtrC<platform::DispatchI> dispatch(
        static_cast<platform::DispatchI*>(static_cast<platform::WebBrowserEventsI*>(events_)));
    SetScriptProperty(browser_.Get(), kPropertyName, platform::VariantC::Dispatch(dispatch));
}

void DownloadCommandSetC::RemovePageScriptProperty() {
    platform::ComPtrC<platform::BrowserDocumentC> document;
    if (platform::Succeeded(browser_->GetDocument(&document))) {
        ClearProperty(document);
    }
}

void DownloadCommandSetC::OnScriptCall(const std::string& text, const std::string& caller) {
    windowThread_.AssertCurrent();
    const std::optional<DownloadCallC> call = ParseDownloadCall(text);
    // Text that does not parse as a download call is ignored without being logged.
    if (!call) {
        return;
    }
    // With no guard every call is refused, and each refusal is logged.
    if (!actionGuard_ || !actionGuard_->MayDownload(caller)) {
        LogRefusal(caller, "the plug-in's download call");
        return;
    }
    // The call's outcome is not reported back to the page.
    StartLinkDownload(call->address, call->secondAddress);
}

bool DownloadCommandSetC::RefuseForeignAction(const std::string& address) {
    const std::optional<PageAction> action =
        actionGuard_ ? actionGuard_->FindAction(address) : std::nullopt;
    // An address that is none of the plug-in's actions is never refused here.
    if (!action) {
        return false;
    }
    const std::string requester = platform::GetRequestingPage();
    const std::string top = GetLocationUrl();
    // Whether the action may run depends on both the shown page and the page that made the
    // request.
    if (actionGuard_->MayNavigate(*action, top, requester)) {
        return false;
    }
    LogRefusal(requester, "the plug-in's action " + address + " while " + top + " is shown");
    // Returning true makes OnBeforeNavigate cancel the navigation.
    return true;
}

bool DownloadCommandSetC::OnBeforeNavigate(const std::string& address) {
    windowThread_.AssertCurrent();
    window_.thread.AssertCurrent();
    // Read before any handler runs, so the checks below can compare the state before and after
    // this navigation.
    const bool wasPage = view_.IsPageShown();
    const bool wasFolder = view_.IsFolderShown();
    PlaceBandOnOwnRow();
    if (RefuseForeignAction(address)) {
        return true;
    }
    // A play link is taken only while a view page was shown.
    if (wasPage && view_.OpenFileFromPlayLink(address)) {
        return true;
    }
    if (view_.OpenFromAddress(address)) {
        return true;
    }
    // The description handler decides on its own whether the navigation is cancelled.
    if (bool cancel = false; descriptions_.OnDescriptionPage(address, &cancel)) {
        return cancel;
    }
    if (searchPages_.OnResultsNavigate(address)) {
        return true;
    }
    // After this call, IsPageShown and IsFolderShown describe the new address.
    view_.OnNavigate(address);
    const bool page = view_.IsPageShown();
    if (!wasPage && !page && !wasFolder && !view_.IsFolderShown()) {
        // Internal "res:" pages are offered to the options pages first and then to the search
        // pages; either one can take them.
        if (address.compare(0, 4, "res:") == 0 &&
            (options_.OnOptionsNavigate(browser_.Get(), window_.frame, address) ||
             searchPages_.OnSearchNavigate(address))) {
            return true;
        }
        if (slideshow_.IsRunning()) {
            Play(false);
        }
        return false;
    }
    // The navigation touches a view page or gallery folder, before or after, so the list is
    // refilled and its selection follows the new state.
    view_.RefillGalleryList();
    if (page) {
        return false;
    }
    if (slideshow_.IsRunning()) {
        Play(false);
    }
    // Leaving a view page or folder clears the message and updates the commands.
    if (wasPage || wasFolder) {
        SetMessageText("");
        UpdateCommands(true);
    }
    return false;
}

void DownloadCommandSetC::OnDocumentComplete() {
    windowThread_.AssertCurrent();
    window_.thread.AssertCurrent();
    const bool wasNotWeb = pageNotWeb_;
    std::string address;
    if (!browser_ || platform::Failed(browser_->GetLocationURL(&address))) {
        return;
    }
    // Any scheme that starts with "http", including https, counts as a web page.
    pageNotWeb_ = address.compare(0, 4, "http") != 0;
    // Description documents are handled first and end the processing here.
    if (descriptions_.OnXmlDocumentComplete(address) ||
        descriptions_.OnDescriptionFollowUp(address)) {
        return;
    }
    if (!pageNotWeb_) {
        // Commands are updated for a web page only when the page before it was not a web page.
        if (wasNotWeb) {
            UpdateCommands(true);
        }
        return;
    }
    // The found page in the module's folder gets UpdateCommands(false) before the view and the
    // full update run.
    if (IsSameUrl(window_.modulePath.c_str(), "found.htm", address.c_str())) {
        UpdateCommands(false);
    }
    view_.OnDocumentComplete(address);
    UpdateCommands(true);
}

}  // namespace controller
