#include "apps/browser/browser_run.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "apps/browser/dialog_answers.h"
#include "apps/browser/download_summary.h"
#include "apps/browser/main_job.h"
#include "apps/browser/window_thread_call.h"
#include "engine/util/address.h"
#include "platform/base/event.h"
#include "platform/base/wait.h"
#include "platform/browser/browser_bands.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/browser_window_list.h"
#include "platform/browser/http_page_loader.h"
#include "platform/browser/meta_refresh.h"
#include "platform/browser/web_browser.h"
#include "platform/com/guid.h"
#include "platform/ui/window_print.h"

using engine::MakeLoggedAddress;

namespace apps {

namespace {

// What the window's thread tells the program's thread.
struct WindowStateC {
    std::unique_ptr<platform::EventC> loaded =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    std::unique_ptr<platform::EventC> quit =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    std::atomic<bool> pageShown{false};
    // Why the page shown is not the one asked for, and what the page was as it loaded; written
    // before `loaded` is set.
    std::string loadFailure;
    ShownPageC shown;
    std::string shownAddress;
    // The window that runs the program's work on the window's thread.
    std::atomic<platform::WindowHandle> call{nullptr};
    // The window's browser, used on its thread only.
    std::atomic<platform::WebBrowserI*> browser{nullptr};
};

// Watches the window's first navigation to its end, and the window's end.
class WindowWatchC final : public platform::ComObjectC<platform::WebBrowserEventsI> {
public:
    platform::HRESULT GetIDsOfNames(const std::string&, platform::DISPID*) override {
        return platform::DISP_E_UNKNOWNNAME;
    }

    platform::HRESULT Invoke(platform::DISPID id, uint16_t, platform::DispParamsC*,
                             platform::VariantC*) override {
        if (id == platform::DISPID_DOWNLOADCOMPLETE && !ended_) {
            ended_ = true;
            platform::ReadyState ready = platform::READYSTATE_UNINITIALIZED;
            browser_->GetReadyState(&ready);
            state_->loadFailure = browser_->GetLoadFailure();
            state_->pageShown =
                ready == platform::READYSTATE_COMPLETE && state_->loadFailure.empty();
            NoteShownPage();
            if (!showBar_.empty() && platform::Failed(browser_->ShowBrowserBar(showBar_, true))) {
                std::fprintf(stderr, "browser: toolbar %s cannot be shown\n", showBar_.c_str());
                state_->pageShown = false;
            }
            if (printWindow_) {
                platform::WindowHandle frame = nullptr;
                browser_->GetWindow(&frame);
                std::fputs(platform::PrintWindowTree(frame).c_str(), stdout);
                std::fflush(stdout);
            }
            state_->loaded->Set();
        } else if (id == platform::DISPID_ONQUIT) {
            browser_.Reset();
            state_->loaded->Set();
            state_->quit->Set();
        }
        return platform::S_OK;
    }

private:
    template <typename T, typename... Args>
    friend platform::ComPtrC<T> platform::MakeComObject(Args&&... args);

    // The address of the page that has loaded, and where its refresh leads when that is another
    // page: a download does not follow a refresh.
    void NoteShownPage() {
        browser_->GetLocationURL(&state_->shownAddress);
        platform::ComPtrC<platform::BrowserDocumentC> document;
        browser_->GetDocument(&document);
        if (!document || document->GetHtmlDocument() == nullptr) {
            return;
        }
        const std::optional<platform::MetaRefreshC> refresh =
            platform::FindMetaRefresh(*document->GetHtmlDocument());
        if (refresh && refresh->address != state_->shownAddress) {
            state_->shown.refresh = refresh->address;
        }
    }

    WindowWatchC(platform::WebBrowserC& browser, std::shared_ptr<WindowStateC> state,
                 bool printWindow, std::string showBar)
        : browser_(&browser),
          state_(std::move(state)),
          printWindow_(printWindow),
          showBar_(std::move(showBar)) {}

    platform::ComPtrC<platform::WebBrowserC> browser_;
    const std::shared_ptr<WindowStateC> state_;
    const bool printWindow_;
    const std::string showBar_;  // the class whose toolbar is shown once the page has loaded
    bool ended_ = false;
};

// On the window's thread, before it navigates: the bands, then the watch.
void PrepareWindow(platform::WebBrowserC& browser, const std::shared_ptr<WindowStateC>& state,
                   const BrowserOptionsC& options) {
    platform::WindowHandle frame = nullptr;
    browser.GetWindow(&frame);
    state->call = WindowThreadCallC::Create(frame);
    state->browser = &browser;
    for (const platform::BrowserBandsC::LoadResultC& loaded :
         platform::BrowserBandsC::Load(browser)) {
        if (platform::Failed(loaded.result)) {
            std::fprintf(stderr, "browser: toolbar %s could not be loaded (0x%08X)\n",
                         platform::FormatGuid(loaded.classId).c_str(),
                         static_cast<unsigned>(loaded.result));
        }
    }
    const auto watch = platform::MakeComObject<WindowWatchC>(browser, state, options.printWindow,
                                                             options.showBrowserBar);
    platform::ComPtrC<platform::ConnectionPointI> point;
    uint32_t cookie = 0;
    if (platform::Failed(browser.FindConnectionPoint(platform::WebBrowserEventsI::kIid, &point)) ||
        !point ||
        platform::Failed(
            point->Advise(static_cast<platform::WebBrowserEventsI*>(watch.Get()), &cookie))) {
        state->loaded->Set();
        state->quit->Set();
    }
}

}  // namespace

int RunBrowser(const BrowserOptionsC& options) {
    const auto state = std::make_shared<WindowStateC>();
    if (!state->loaded || !state->quit) {
        return 1;
    }
    // Lives until the process ends: window threads may still ask it while they close.
    static DialogAnswersC* const agent =
        new DialogAnswersC(options.answers, platform::GetUiAgent());
    // A page of the main job (or one that is to start a download) keeps its window, whatever its
    // script asks, until the program has read what it needs of it and closes it.
    agent->KeepWindowOpen(!options.open || options.waitForDownload);
    platform::SetUiAgent(agent);
    platform::BrowserWindowListC::SetOpenedHandler(
        [state, options](platform::WebBrowserC& browser) {
            PrepareWindow(browser, state, options);
        });
    std::string address;
    std::string error;
    if (!MakeBrowserAddress(options.address, &address, &error)) {
        std::fprintf(stderr, "browser: %s: %s\n", MakeLoggedAddress(options.address).c_str(),
                     error.c_str());
        return 1;
    }
    // Addresses are shown as log lines show them: a login's password never appears.
    const std::string shown = MakeLoggedAddress(address);
    platform::InstallHttpPageLoader();
    const platform::WindowHandle frame = platform::BrowserWindowListC::Open({});
    if (frame == nullptr) {
        std::fprintf(stderr, "browser: no browser window could be opened\n");
        return 1;
    }
    const platform::HRESULT navigated = platform::BrowserWindowListC::Navigate(frame, address);
    if (platform::Failed(navigated)) {
        std::fprintf(stderr,
                     "browser: %s cannot be opened: not an http:, https:, file: or res: "
                     "address\n",
                     shown.c_str());
        platform::BrowserWindowListC::Quit(frame);
        platform::WaitForObject(*state->quit, platform::kInfinite);
        return 1;
    }
    platform::WaitForObject(*state->loaded, platform::kInfinite);
    int code = 1;
    if (!state->pageShown) {
        std::fprintf(stderr, "browser: %s could not be loaded%s%s\n", shown.c_str(),
                     state->loadFailure.empty() ? "" : ": ", state->loadFailure.c_str());
    } else if (state->call.load() == nullptr) {
        std::fprintf(stderr, "browser: the window's thread cannot be reached\n");
    } else {
        code = DriveWindow({frame, state->call, state->browser}, options, *agent,
                           {state->shownAddress, state->shown});
    }
    // A window whose page did not load is closed: there is nothing to look at.
    if (!options.open || options.quitAfterLoad || !state->pageShown) {
        platform::BrowserWindowListC::Quit(frame);
    }
    platform::WaitForObject(*state->quit, platform::kInfinite);
    return code;
}

}  // namespace apps
