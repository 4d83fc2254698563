// Driving a web browser object and the HTML document it shows: navigating to the plug-in's own
// pages and waiting for them, finding the elements of a page and filling its lists, putting a
// script property on the page windows, reading the browser's user-agent text.
//
// Every function runs on the browser's thread. None throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/pages/browser_links.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/com/variant.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"
#include "platform/html/html_form_elements.h"

namespace engine {

// Something of the page that a browser shows (its HTML document or one of its elements),
// together with the reference that keeps the page alive while it is held: the browser may move
// on to another page meanwhile. Null when there is none.
template <typename T>
class PageObjectC {
public:
    PageObjectC() = default;
    PageObjectC(platform::ComPtrC<platform::BrowserDocumentC> page, T* object)
        : page_(std::move(page)), object_(object) {}

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // The shown document that holds the object.
    const platform::ComPtrC<platform::BrowserDocumentC>& GetPage() const { return page_; }

private:
    platform::ComPtrC<platform::BrowserDocumentC> page_;
    T* object_ = nullptr;
};

// How long NavigateAndWait waits for the page to complete, and how often it looks.
struct PageWaitC {
    static constexpr uint32_t kDefaultLimitMs = 640;
    static constexpr uint32_t kDefaultPollMs = 10;

    uint32_t limitMs = kDefaultLimitMs;
    uint32_t pollMs = kDefaultPollMs;
};

// Navigates the browser to a page of the plug-in and waits, handling the thread's messages,
// until the page and its frames are complete. A module (a name that ends in ".so", compared
// exactly, with something before it) gives the page's res: address (MakeResUrl), anything
// else is a folder and gives its file: address (MakeFileUrl). False when the navigation is
// refused, when the page is not complete within the wait's limit, and when the thread is asked
// to quit meanwhile (the quit message is posted again for the thread's own loop).
bool NavigateAndWait(platform::WebBrowserI* browser, const std::string& moduleOrFolder,
                     const std::string& page, const PageWaitC& wait = {});

// The HTML document that the browser shows; null when it shows none.
PageObjectC<platform::HtmlDocumentC> GetHtmlDocument(platform::WebBrowserI* browser);

// The element of the shown document at `index` among those whose id or name is `name`; null
// when there is no such element.
PageObjectC<platform::HtmlElementC> FindDocumentElement(platform::WebBrowserI* browser,
                                                        const std::string& name, size_t index);
// The same element when it is a text field (an input of the type "text" or "password").
PageObjectC<platform::HtmlInputElementC> GetInputTextElement(platform::WebBrowserI* browser,
                                                             const std::string& name,
                                                             size_t index = 0);
// The same element when it is an input of any type.
PageObjectC<platform::HtmlInputElementC> GetInputElement(platform::WebBrowserI* browser,
                                                         const std::string& name, size_t index = 0);
// The same element when it is a select element.
PageObjectC<platform::HtmlSelectElementC> GetSelectElement(platform::WebBrowserI* browser,
                                                           const std::string& name,
                                                           size_t index = 0);

// Replaces the options of the select element by one option per text, in order, each with the
// text as its text and its value.
void SetSelectOptions(platform::HtmlSelectElementC& select, const std::vector<std::string>& texts);

// The texts of the select element's options, in order.
std::vector<std::string> GetSelectOptions(const platform::HtmlSelectElementC& select);

// Puts a script property on the window of the shown page and, first, on the windows of all its
// frames. The page's own window takes it only when its body has a child element; a property of
// that name that the window has already keeps its value. True when the page's own window has
// the property afterwards; the frames' results do not count.
bool SetScriptProperty(platform::WebBrowserI* browser, const std::string& name,
                       const platform::VariantC& value);

// The user-agent text of the shown page's navigator; empty without a page.
std::string GetBrowserUserAgent(platform::WebBrowserI* browser);

// The documents of the frames of a shown page, found through the frames' browsers and held
// while this lives.
class BrowserFramesC : public FrameDocumentsI {
public:
    explicit BrowserFramesC(platform::ComPtrC<platform::BrowserDocumentC> page);

    // `document` must be the page's document or one that this gave before.
    std::vector<platform::HtmlDocumentC*> GetFrameDocuments(
        platform::HtmlDocumentC& document) override;

private:
    std::map<const platform::HtmlDocumentC*, platform::ComPtrC<platform::BrowserDocumentC>> pages_;
};

}  // namespace engine
