// The document that a browser shows: the HTML document of the page, the page's window and the
// browsers of its frames; for an XML page also the XML document itself. Held by its browser
// while shown; whoever else holds a reference keeps it (and its HTML document) alive after the
// browser has moved on. It belongs to the browser's thread.
//
// The document runs the page's script (page_script.h) while its browser shows it: the script
// elements once it is in place, the load event and a meta refresh once it has loaded, and the
// handlers of the events that a person (through the operations below) or the system's code
// fires on its elements.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/page_budget.h"
#include "platform/com/com_object.h"
#include "platform/html/html_document.h"
#include "platform/xml/xml_document.h"

namespace platform {

class HtmlFormElementC;
class PageHostI;
class PageScriptI;
class PageWindowC;
class WebBrowserC;
class WebBrowserI;

class BrowserDocumentC final : public ComObjectC<UnknownI> {
public:
    // An HTML page.
    static ComPtrC<BrowserDocumentC> CreateHtml(std::unique_ptr<HtmlDocumentC> html,
                                                const std::string& userAgent);
    // An XML page: shown as the result of the XSL style sheet that its xml-stylesheet
    // processing instruction names (xml_page_style.h), else as its source text in a "pre"
    // element of an HTML page; the XML document stays reachable. Null when the HTML page
    // cannot be made.
    static ComPtrC<BrowserDocumentC> CreateXml(const std::string& address, XmlDocumentC xml,
                                               const std::string& userAgent);

    const std::string& GetAddress() const { return html_->GetAddress(); }
    // Never null.
    HtmlDocumentC* GetHtmlDocument() const { return html_.get(); }
    // The XML document of an XML page (the page's "XMLDocument"); a null handle for an HTML
    // page.
    const XmlDocumentC& GetXmlDocument() const { return xml_; }
    // The page's window (never null).
    const ComPtrC<PageWindowC>& GetWindow() const { return window_; }
    // The browsers embedded in the page: one per frame and inline frame, in document order.
    std::vector<ComPtrC<WebBrowserI>> GetFrameBrowsers() const;

    // --- Events: what a person or the system does on the page ---
    // Fires an event on an element of this document (PageScriptI::FireEvent); true when the
    // default action may go on (always, when the page has no handler for it).
    bool FireEvent(HtmlElementC& element, std::string_view name);
    // A click as a person makes it: a check box toggles and a radio button is checked first
    // (and go back when a handler cancels the click), the click handlers run, then the default
    // action: a link navigates to its href (in the frame its target names; a "javascript:"
    // href runs its program instead), a submit button submits its form.
    void Click(HtmlElementC& element);
    // A value given to a field as a person types or picks it: an input's value, or the option
    // of a select element whose value (else text) it is; then the "change" event. False when
    // the element takes no value or a select has no such option.
    bool ChangeValue(HtmlElementC& element, const std::string& value);
    // Submits a form: its "submit" handlers run, then, unless they cancel, the browser goes to
    // the form's action (the page itself without one) with the fields of the form as the
    // query.
    void Submit(HtmlFormElementC& form);
    // The element on which the current event was fired, or on which a context menu was
    // opened; null otherwise.
    HtmlElementC* GetEventElement() const { return eventElement_; }
    void SetEventElement(HtmlElementC* element) { eventElement_ = element; }
    // The element that has the focus (set by script's focus()); null when none has.
    HtmlElementC* GetFocusElement() const { return focusElement_; }
    void SetFocusElement(HtmlElementC* element) { focusElement_ = element; }

    // A navigation that the page asks for (script, a link, a form, a refresh): the address is
    // resolved against the page's base address and handed to the browser while it shows the
    // page; nothing happens otherwise.
    void NavigateFromPage(const std::string& reference, const std::string& targetFrame);
    // The browser while it shows the page; null otherwise.
    PageHostI* GetHost() const { return host_; }
    // What the page and its frames may still take (never null): the page's own, made with the
    // script limits of the time, until its browser shares the budget of the page that holds
    // it as a frame.
    const std::shared_ptr<PageBudgetC>& GetBudget() const { return budget_; }

private:
    friend class WebBrowserC;
    template <typename T, typename... Args>
    friend ComPtrC<T> MakeComObject(Args&&... args);

    BrowserDocumentC(std::unique_ptr<HtmlDocumentC> html, XmlDocumentC xml,
                     const std::string& userAgent);
    ~BrowserDocumentC() override;

    // For the browser that shows the document.
    void AddFrameBrowser(ComPtrC<WebBrowserC> frame);
    // Before the page's script first runs.
    void ShareBudget(std::shared_ptr<PageBudgetC> budget) { budget_ = std::move(budget); }
    const std::vector<ComPtrC<WebBrowserC>>& GetFrames() const { return frames_; }
    // The browser shows the document from now on: its script runs.
    void Attach(PageHostI* host);
    // The document is in place: its script elements run, in document order.
    void RunScripts();
    // The document has loaded: the load event fires and a meta refresh starts its delay.
    void OnLoaded();
    // A timer that the document or its script started has fired.
    void OnTimer(uintptr_t id);
    // The document is no longer shown: its script stops, its frames' browsers close and its
    // window's properties go.
    void Close();

    // The page's script, made when the page first needs it; null when it cannot be made.
    PageScriptI* GetScript();
    // Whether the element or (for a click) an ancestor has a handler attribute for the event.
    bool HasHandlerAttribute(HtmlElementC& element, std::string_view name) const;
    void StartRefresh();

    const std::unique_ptr<HtmlDocumentC> html_;
    const XmlDocumentC xml_;
    ComPtrC<PageWindowC> window_;
    std::shared_ptr<PageBudgetC> budget_;
    std::vector<ComPtrC<WebBrowserC>> frames_;
    PageHostI* host_ = nullptr;
    std::unique_ptr<PageScriptI> script_;
    bool scriptFailed_ = false;
    bool closed_ = false;
    uintptr_t refreshTimer_ = 0;
    std::string refreshAddress_;
    HtmlElementC* eventElement_ = nullptr;
    HtmlElementC* focusElement_ = nullptr;
};

}  // namespace platform
