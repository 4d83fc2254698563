/*
 * Helpers that drive a browser object and the page it shows. NavigateAndWait builds a res: or
 * file: address, navigates, and handles the thread's messages until the ready state is complete or
 * the limit passes. The lookups all start from GetShownPage, which takes a reference on the shown
 * document. GetHtmlDocument pairs that reference with the HTML document in a PageObjectC, and
 * FindDocumentElement and the typed getters hand the same reference on, so an element outlives a
 * later navigation. BrowserFramesC keeps one such reference for each document it has handed out,
 * keyed by the document pointer.
 */
#include "engine/pages/browser_helpers.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "engine/util/local_address.h"
#include "platform/base/messages.h"
#include "platform/browser/page_window.h"
#include "platform/com/dispatch.h"

namespace engine {

namespace {

// The ending of a library's file name on this platform.
constexpr std::string_view kModuleEnding = ".so";

using platform::BrowserDocumentC;
using platform::ComPtrC;

// The name needs something before the ending: "a.so" (4 characters, more than 3) counts as a
// module, while ".so" alone does not and is taken as a folder.
bool IsModulePath(const std::string& path) {
    return path.size() > kModuleEnding.size() && path.ends_with(kModuleEnding);
}

ComPtrC<BrowserDocumentC> GetShownPage(platform::WebBrowserI* browser) {
    ComPtrC<BrowserDocumentC> page;
    // A null browser and any result other than S_OK, not only failure codes, give a null pointer,
    // so callers need only test the result.
    if (browser == nullptr || browser->GetDocument(&page) != platform::S_OK) {
        return {};
    }
    return page;
}

template <typename T>
PageObjectC<T> FindTypedElement(platform::WebBrowserI* browser, const std::string& name,
                                size_t index) {
    PageObjectC<platform::HtmlElementC> element = FindDocumentElement(browser, name, index);
    // The element keeps the page reference it was found with. When the element is not a T the cast
    // gives null, so the result tests false even though it still holds the page.
    return {element.GetPage(), dynamic_cast<T*>(element.Get())};
}

}  // namespace

bool NavigateAndWait(platform::WebBrowserI* browser, const std::string& moduleOrFolder,
                     const std::string& page, const PageWaitC& wait) {
    if (browser == nullptr) {
        return false;
    }
    const std::string address = IsModulePath(moduleOrFolder)
                                    ? MakeResUrl(moduleOrFolder.c_str(), page.c_str())
                                    : MakeFileUrl(moduleOrFolder.c_str(), page.c_str());
    if (platform::Failed(browser->Navigate2(address, 0, {}))) {
        return false;
    }
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, after the navigation is accepted, so the time spent handling
    // messages counts against the limit.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait.limitMs);
    for (;;) {
        platform::ReadyState state = platform::READYSTATE_UNINITIALIZED;
        if (platform::Failed(browser->GetReadyState(&state))) {
            return false;
        }
        // The state is read before the deadline test, so a page that completes just as the limit
        // passes still returns true.
        if (state == platform::READYSTATE_COMPLETE) {
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        // One message at a time, so that a page that keeps posting work cannot hold the wait
        // past its limit.
        const platform::PumpResult pumped = platform::DispatchNextMessage();
        if (pumped == platform::PumpResult::kQuit) {
            return false;
        }
        // After a dispatched message the loop goes straight back to the state check without
        // sleeping; it waits only when the queue was empty.
        if (pumped == platform::PumpResult::kDispatched) {
            continue;
        }
        // Worked example: with 3.4 ms left the cast truncates to 3, plus 1 gives 4, and the min
        // with the default poll of 10 waits 4 ms. The last sleep therefore reaches the deadline
        // instead of stopping just short of it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // Wakes early when a message arrives.
        platform::MsgWaitForObjects(
            {}, static_cast<uint32_t>(std::min<int64_t>(left.count() + 1, wait.pollMs)));
    }
}

PageObjectC<platform::HtmlDocumentC> GetHtmlDocument(platform::WebBrowserI* browser) {
    ComPtrC<BrowserDocumentC> page = GetShownPage(browser);
    if (!page) {
        return {};
    }
    // The document pointer is read before the page is moved into the result, which then keeps the
    // document alive.
    platform::HtmlDocumentC* document = page->GetHtmlDocument();
    return {std::move(page), document};
}

PageObjectC<platform::HtmlElementC> FindDocumentElement(platform::WebBrowserI* browser,
                                                        const std::string& name, size_t index) {
    PageObjectC<platform::HtmlDocumentC> document = GetHtmlDocument(browser);
    if (!document) {
        return {};
    }
    // The element is handed the document's page reference, which keeps the page alive for as long
    // as the element result is held.
    return {document.GetPage(), document->FindElement(name, index)};
}

PageObjectC<platform::HtmlInputElementC> GetInputTextElement(platform::WebBrowserI* browser,
                                                             const std::string& name,
                                                             size_t index) {
    PageObjectC<platform::HtmlInputElementC> input = GetInputElement(browser, name, index);
    if (!input) {
        return {};
    }
    const std::string type = input->GetType();
    // The type is compared exactly, so any other type, such as a checkbox, gives a null result.
    return type == "text" || type == "password" ? input
                                                : PageObjectC<platform::HtmlInputElementC>();
}

PageObjectC<platform::HtmlInputElementC> GetInputElement(platform::WebBrowserI* browser,
                                                         const std::string& name, size_t index) {
    return FindTypedElement<platform::HtmlInputElementC>(browser, name, index);
}

PageObjectC<platform::HtmlSelectElementC> GetSelectElement(platform::WebBrowserI* browser,
                                                           const std::string& name, size_t index) {
    return FindTypedElement<platform::HtmlSelectElementC>(browser, name, index);
}

void SetSelectOptions(platform::HtmlSelectElementC& select, const std::vector<std::string>& texts) {
    // Removing index 0 until the call reports false empties the list, whatever its length.
    while (select.RemoveOption(0)) {
    }
    platform::HtmlDocumentC& document = select.GetDocument();
    for (const std::string& text : texts) {
        auto* option =
            dynamic_cast<platform::HtmlOptionElementC*>(document.CreateElement("option"));
        // A created element that is not an option is skipped, so the list can end up shorter than
        // texts.
        if (option == nullptr) {
            continue;
        }
        option->SetText(text);
        option->SetValue(text);
        select.AddOption(option);
    }
}

std::vector<std::string> GetSelectOptions(const platform::HtmlSelectElementC& select) {
    std::vector<std::string> texts;
    for (const platform::HtmlOptionElementC* option : select.GetOptions()) {
        texts.push_back(option->GetText());
    }
    return texts;
}

bool SetScriptProperty(platform::WebBrowserI* browser, const std::string& name,
                       const platform::VariantC& value) {
    const ComPtrC<BrowserDocumentC> page = GetShownPage(browser);
    if (!page) {
        return false;
    }
    // Frames are handled first, each through this same function on its own browser, so nested
    // frames are reached recursively. Their results are ignored.
    for (const ComPtrC<platform::WebBrowserI>& frame : page->GetFrameBrowsers()) {
        SetScriptProperty(frame.Get(), name, value);
    }
    platform::HtmlElementC* body = page->GetHtmlDocument()->GetBody();
    // A page whose body has no children yet does not get the property and returns false, although
    // the frames above may already have it.
    if (body == nullptr || body->GetChildren().empty()) {
        return false;
    }
    const ComPtrC<platform::DispatchExI> window = page->GetWindow().As<platform::DispatchExI>();
    if (!window) {
        return false;
    }
    platform::DISPID id = platform::DISPID_UNKNOWN;
    // A name the window already knows returns true at once and skips the put, so the existing
    // value stays.
    if (platform::Succeeded(window->GetDispID(name, 0, &id))) {
        return true;
    }
    // fdexNameEnsure creates the name on the window; only after that is the value put on it.
    if (platform::Failed(window->GetDispID(name, platform::fdexNameEnsure, &id))) {
        return false;
    }
    platform::DispParamsC params{{value}};
    return platform::Succeeded(
        window->Invoke(id, platform::DISPATCH_PROPERTYPUT, &params, nullptr));
}

std::string GetBrowserUserAgent(platform::WebBrowserI* browser) {
    const ComPtrC<BrowserDocumentC> page = GetShownPage(browser);
    return page ? page->GetWindow()->GetNavigatorUserAgent() : std::string();
}

BrowserFramesC::BrowserFramesC(ComPtrC<BrowserDocumentC> page) {
    // A null page leaves the map empty, so every later GetFrameDocuments call returns no
    // documents.
    if (page) {
        const platform::HtmlDocumentC* document = page->GetHtmlDocument();
        pages_.emplace(document, std::move(page));
    }
}

std::vector<platform::HtmlDocumentC*> BrowserFramesC::GetFrameDocuments(
    platform::HtmlDocumentC& document) {
    std::vector<platform::HtmlDocumentC*> frames;
    const auto found = pages_.find(&document);
    // A document this object has not seen gives an empty list.
    if (found == pages_.end()) {
        return frames;
    }
    // Each frame's page reference is stored under its document. This keeps the returned pointers
    // valid while this object lives, and lets a later call with a frame's document find that
    // frame's own frames. emplace leaves an entry that is already there untouched.
    for (const ComPtrC<platform::WebBrowserI>& frame : found->second->GetFrameBrowsers()) {
        ComPtrC<BrowserDocumentC> page = GetShownPage(frame.Get());
        if (!page) {
            continue;
        }
        platform::HtmlDocumentC* frameDocument = page->GetHtmlDocument();
        pages_.emplace(frameDocument, std::move(page));
        frames.push_back(frameDocument);
    }
    return frames;
}

}  // namespace engine
