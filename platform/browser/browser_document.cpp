/*
 * Holds one shown page and drives its script. The factories build the HTML document, turning XML
 * into HTML first; the browser then calls Attach, RunScripts, OnLoaded and OnTimer, and Close ends
 * it. GetScript makes the script lazily, only when a script element, a handler attribute or an
 * existing script calls for it, and a failed attempt is not retried. Click, ChangeValue and Submit
 * fire events through FireEvent and then take the default action, and every navigation goes to the
 * host through NavigateFromPage. closed_ turns all of these into no-ops once Close has run.
 */
#include "platform/browser/browser_document.h"

#include <optional>

#include "platform/browser/meta_refresh.h"
#include "platform/browser/page_host.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/page_request.h"
#include "platform/browser/page_script.h"
#include "platform/browser/page_script_log.h"
#include "platform/browser/page_window.h"
#include "platform/browser/web_browser.h"
#include "platform/browser/xml_page_style.h"
#include "platform/html/html_attribute_bound.h"
#include "platform/html/html_escape.h"
#include "platform/html/html_form_elements.h"
#include "platform/inet/url_combine.h"

namespace platform {

namespace {

// The byte-order mark makes the parser read a page made here as UTF-8, whatever its meta
// elements say.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// An element with no type and no language attribute, or an empty one, is script to run. Type is
// checked before language and case is ignored, so type="text/vbscript" with language="javascript"
// is skipped.
bool IsScriptLanguage(const HtmlElementC& script) {
    const auto lower = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    if (const std::optional<std::string> type = script.GetAttribute("type")) {
        const std::string name = lower(*type);
        return name.empty() || name == "text/javascript" || name == "text/jscript" ||
               name == "application/javascript" || name == "application/x-javascript";
    }
    if (const std::optional<std::string> language = script.GetAttribute("language")) {
        const std::string name = lower(*language);
        return name.empty() || name.starts_with("javascript") || name == "jscript";
    }
    return true;
}

// A form field's value as a query part: name=value, form-encoded.
void AppendField(const std::string& name, const std::string& value, std::string* query) {
    // Letters, digits and - _ . * stay as they are, a space becomes +, and every other byte
    // becomes %XX in upper-case hex, e.g. "a b&c" becomes "a+b%26c".
    const auto encode = [](const std::string& text) {
        std::string out;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '*') {
                out += c;
            } else if (c == ' ') {
                out += '+';
            } else {
                static constexpr char kHex[] = "0123456789ABCDEF";
                out += '%';
                out += kHex[byte >> 4];
                out += kHex[byte & 0x0F];
            }
        }
        return out;
    };
    // Pairs are joined by &, with none before the first.
    if (!query->empty()) {
        *query += '&';
    }
    *query += encode(name) + "=" + encode(value);
}

// The program of a "javascript:" address, its escapes decoded; none for any other address.
std::optional<std::string> GetAddressScript(std::string_view href) {
    // Leading whitespace is ignored and the scheme is matched without regard to case, so "
    // JavaScript:x" qualifies.
    while (!href.empty() && std::isspace(static_cast<unsigned char>(href.front())) != 0) {
        href.remove_prefix(1);
    }
    constexpr std::string_view kScheme = "javascript:";
    if (href.size() < kScheme.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(href[i])) != kScheme[i]) {
            return std::nullopt;
        }
    }
    std::string code;
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = kScheme.size(); i < href.size(); ++i) {
        // A % followed by two hex digits becomes one byte, e.g. "%22" becomes a double quote; a %
        // without two hex digits after it is kept as written.
        if (href[i] == '%' && i + 2 < href.size() && hex(href[i + 1]) && hex(href[i + 2])) {
            code += static_cast<char>(std::stoi(std::string(href.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            code += href[i];
        }
    }
    return code;
}

// Fields with no name or with a disabled attribute are skipped, as are buttons, file inputs and
// unchecked boxes. A select adds one pair per selected option, so its name can repeat; elements
// that are neither inputs nor selects add nothing.
std::string MakeFormQuery(const HtmlFormElementC& form) {
    std::string query;
    for (HtmlElementC* field : form.GetElements()) {
        const std::string name = field->GetName();
        if (name.empty() || field->GetAttribute("disabled")) {
            continue;
        }
        if (auto* input = dynamic_cast<HtmlInputElementC*>(field)) {
            const std::string type = input->GetType();
            if (type == "submit" || type == "button" || type == "reset" || type == "image" ||
                type == "file" ||
                ((type == "checkbox" || type == "radio") && !input->IsChecked())) {
                continue;
            }
            AppendField(name, input->GetValue(), &query);
        } else if (auto* select = dynamic_cast<HtmlSelectElementC*>(field)) {
            for (HtmlOptionElementC* option : select->GetOptions()) {
                if (option->IsSelected()) {
                    AppendField(name, option->GetValue(), &query);
                }
            }
        }
    }
    return query;
}

}  // namespace

ComPtrC<BrowserDocumentC> BrowserDocumentC::CreateHtml(std::unique_ptr<HtmlDocumentC> html,
                                                       const std::string& userAgent) {
    // A null HTML document gives a null result. Attributes the parser dropped beyond
    // kMaxHtmlAttributes are only logged; the page is still made.
    if (!html) {
        return {};
    }
    if (const size_t leftOut = html->GetAttributesLeftOut(); leftOut > 0) {
        LogPageError(html->GetAddress(),
                     "the page's elements keep no more than " + std::to_string(kMaxHtmlAttributes) +
                         " attributes each: " + std::to_string(leftOut) + " were left out");
    }
    return MakeComObject<BrowserDocumentC>(std::move(html), XmlDocumentC(), userAgent);
}

ComPtrC<BrowserDocumentC> BrowserDocumentC::CreateXml(const std::string& address, XmlDocumentC xml,
                                                      const std::string& userAgent) {
    std::string page;
    std::string stop;
    // A transformed page gets the UTF-8 mark in front. Otherwise the escaped XML source goes into
    // a pre element, and a log line is written only when the transform gave a reason.
    if (TransformXmlPage(xml, address, &page, &stop)) {
        page.insert(0, kUtf8Mark);
    } else {
        if (!stop.empty()) {
            LogPageError(address, "the page is shown as its source: " + stop);
        }
        page = "<html><head><meta charset=\"utf-8\"></head><body><pre>" + EscapeHtml(xml.GetXml()) +
               "</pre></body></html>";
    }
    // The XML document is moved into the result only after the HTML page parsed.
    std::unique_ptr<HtmlDocumentC> html = HtmlDocumentC::Parse(page, address);
    if (!html) {
        return {};
    }
    return MakeComObject<BrowserDocumentC>(std::move(html), std::move(xml), userAgent);
}

// Each document gets its own page window and its own budget from the current limits; ShareBudget
// may replace that budget later.
BrowserDocumentC::BrowserDocumentC(std::unique_ptr<HtmlDocumentC> html, XmlDocumentC xml,
                                   const std::string& userAgent)
    : html_(std::move(html)),
      xml_(std::move(xml)),
      window_(MakeComObject<PageWindowC>(userAgent)),
      budget_(std::make_shared<PageBudgetC>(GetPageScriptLimits())) {
    // The window learns its document here and loses it in the destructor, so it never points at a
    // destroyed one.
    window_->document_ = this;
    // What script adds to the document counts as much as what it keeps in its heap.
    html_->SetGrowthLimit(budget_->GetLimits().memoryBytes);
}

BrowserDocumentC::~BrowserDocumentC() {
    // Close can run again here: the closed_ guard skips the one-time work, and the frame list is
    // already empty.
    Close();
    // The script goes before the HTML document whose elements it wraps.
    script_.reset();
    window_->document_ = nullptr;
}

std::vector<ComPtrC<WebBrowserI>> BrowserDocumentC::GetFrameBrowsers() const {
    return {frames_.begin(), frames_.end()};
}

void BrowserDocumentC::AddFrameBrowser(ComPtrC<WebBrowserC> frame) {
    frames_.push_back(std::move(frame));
}

// --- Script ---

void BrowserDocumentC::Attach(PageHostI* host) {
    // A closed document never gets a host again, so nothing it does reaches the browser.
    if (!closed_) {
        host_ = host;
    }
}

PageScriptI* BrowserDocumentC::GetScript() {
    // Made at most once: scriptFailed_ stops further attempts after a failure, and none is made
    // after Close.
    if (!script_ && !scriptFailed_ && !closed_) {
        script_ = CreatePageScript(*this);
        scriptFailed_ = !script_;
    }
    return script_.get();
}

void BrowserDocumentC::RunScripts() {
    // keep holds the document alive while scripts run, in case a script's navigation makes the
    // browser release it.
    const ComPtrC<BrowserDocumentC> keep(this);
    for (HtmlElementC* element : html_->GetElementsByTagName("script")) {
        // closed_ is checked per element because an earlier script may have closed the document;
        // the remaining elements are then skipped.
        if (closed_ || !IsScriptLanguage(*element)) {
            continue;
        }
        std::string code;
        std::string source = GetAddress();
        // For a src script the content is ignored; errors are reported against the page, while the
        // script's own address becomes the source name.
        if (element->GetAttribute("src")) {
            source = element->GetSrc();
            PageContentC content;
            std::string address;
            if (!MakePageAddress(source, &address)) {
                LogPageScriptError(GetAddress(), "the script " + source + " cannot be loaded");
                continue;
            }
            if (!MayPageLoad(GetAddress(), address)) {
                LogPageRefusal(GetAddress(), "a web page may not load the local script " + address);
                continue;
            }
            if (!LoadPageContent(address, &content)) {
                if (!content.stop.empty()) {
                    LogPageError(address, content.stop);
                }
                LogPageScriptError(GetAddress(), "the script " + source + " cannot be loaded");
                continue;
            }
            code = std::move(content.bytes);
        } else {
            // A script element's content is held as it was written.
            code = element->GetInnerHtml();
        }
        if (PageScriptI* script = GetScript()) {
            script->Run(code, source);
        }
    }
}

// Only a click searches ancestors: a click on a span inside a div with onclick finds the div's
// handler, while a change on the span looks at the span alone.
bool BrowserDocumentC::HasHandlerAttribute(HtmlElementC& element, std::string_view name) const {
    const std::string attribute = "on" + std::string(name);
    for (HtmlElementC* at = &element; at != nullptr;
         at = name == "click" ? at->GetParent() : nullptr) {
        if (at->GetAttribute(attribute)) {
            return true;
        }
    }
    return false;
}

bool BrowserDocumentC::FireEvent(HtmlElementC& element, std::string_view name) {
    // An element of another document, or any element once closed, reports true, so the default
    // action goes on.
    if (&element.GetDocument() != html_.get() || closed_) {
        return true;
    }
    const ComPtrC<BrowserDocumentC> keep(this);
    // An existing script handles every event. Otherwise a script is made only when a handler
    // attribute exists; without one the event reaches nothing and true is returned.
    PageScriptI* script = script_                              ? script_.get()
                          : HasHandlerAttribute(element, name) ? GetScript()
                                                               : nullptr;
    return script == nullptr || script->FireEvent(element, name);
}

void BrowserDocumentC::Click(HtmlElementC& element) {
    if (&element.GetDocument() != html_.get() || closed_) {
        return;
    }
    const ComPtrC<BrowserDocumentC> keep(this);
    auto* input = dynamic_cast<HtmlInputElementC*>(&element);
    const std::string type = input != nullptr ? input->GetType() : std::string();
    const bool checkable = type == "checkbox" || type == "radio";
    const bool wasChecked = checkable && input->IsChecked();
    // A check box toggles and a radio button is checked before the handlers run, so the handlers
    // see the new state.
    if (checkable) {
        input->SetChecked(type == "radio" || !wasChecked);
    }
    // A cancelled click restores the old state: an unchecked box whose handler returns false ends
    // unchecked and fires no change.
    if (!FireEvent(element, "click")) {
        if (checkable && input->IsChecked() != wasChecked) {
            input->SetChecked(wasChecked);
        }
        return;
    }
    // A change of checked state fires change and ends the click, so a checkable input never also
    // submits or follows a link.
    if (checkable && input->IsChecked() != wasChecked) {
        FireEvent(element, "change");
        return;
    }
    // A button element with no type attribute counts as submit. The nearest ancestor form is
    // submitted; without one, nothing happens.
    if (type == "submit" || type == "image" ||
        (element.HasTagName("button") &&
         element.GetAttribute("type").value_or("submit") == "submit")) {
        for (HtmlElementC* at = element.GetParent(); at != nullptr; at = at->GetParent()) {
            if (auto* form = dynamic_cast<HtmlFormElementC*>(at)) {
                Submit(*form);
                return;
            }
        }
        return;
    }
    // Otherwise the nearest a or area element, the element itself included, decides. No href does
    // nothing, a javascript: href runs as script under the page's address, and any other href
    // navigates in its target frame.
    for (HtmlElementC* at = &element; at != nullptr; at = at->GetParent()) {
        if (at->HasTagName("a") || at->HasTagName("area")) {
            const std::optional<std::string> href = at->GetAttribute("href");
            if (!href) {
                return;
            }
            if (const std::optional<std::string> code = GetAddressScript(*href)) {
                if (PageScriptI* script = GetScript()) {
                    script->Run(*code, GetAddress());
                }
            } else {
                NavigateFromPage(at->GetHref(), at->GetAttribute("target").value_or(""));
            }
            return;
        }
    }
}

bool BrowserDocumentC::ChangeValue(HtmlElementC& element, const std::string& value) {
    if (&element.GetDocument() != html_.get() || closed_) {
        return false;
    }
    if (auto* input = dynamic_cast<HtmlInputElementC*>(&element)) {
        input->SetValue(value);
    } else if (auto* select = dynamic_cast<HtmlSelectElementC*>(&element)) {
        HtmlOptionElementC* chosen = nullptr;
        // An exact value match wins at once; otherwise the first option whose text equals the
        // value is kept. E.g. options (value "1", text "2") and (value "2") with "2": the first
        // matches by text, then the second matches by value and ends the loop.
        for (HtmlOptionElementC* option : select->GetOptions()) {
            if (option->GetValue() == value || (chosen == nullptr && option->GetText() == value)) {
                chosen = option;
                if (option->GetValue() == value) {
                    break;
                }
            }
        }
        if (chosen == nullptr) {
            return false;
        }
        chosen->SetSelected(true);
    } else {
        return false;
    }
    // change fires even when the value did not differ; its result is ignored.
    FireEvent(element, "change");
    return true;
}

void BrowserDocumentC::Submit(HtmlFormElementC& form) {
    if (&form.GetDocument() != html_.get() || closed_ || !FireEvent(form, "submit")) {
        return;
    }
    std::string action = form.GetAttribute("action").value_or("");
    std::string address = GetAddress();
    // An action that cannot be combined with the base address is used as written; no action means
    // the page's own address.
    if (!action.empty() && !CombineUrl(html_->GetBaseAddress(), action, &address)) {
        address = action;
    }
    // Query and fragment are cut off before the fields are appended: "a.html?x=1#top" with field
    // q="hi" gives "a.html?q=hi". A form with no fields still gets a trailing "?".
    address = address.substr(0, address.find_first_of("?#"));
    NavigateFromPage(address + "?" + MakeFormQuery(form), form.GetAttribute("target").value_or(""));
}

void BrowserDocumentC::NavigateFromPage(const std::string& reference,
                                        const std::string& targetFrame) {
    if (host_ == nullptr) {
        return;
    }
    std::string address;
    // If combining with the base address fails, the reference is passed on unchanged.
    if (!CombineUrl(html_->GetBaseAddress(), reference, &address)) {
        address = reference;
    }
    host_->NavigateFromPage(address, targetFrame);
}

void BrowserDocumentC::OnLoaded() {
    if (closed_) {
        return;
    }
    const ComPtrC<BrowserDocumentC> keep(this);
    HtmlElementC* body = html_->GetBody();
    // The script is made for the load event only when it already exists or the body has an onload
    // attribute.
    if (script_ || (body != nullptr && body->GetAttribute("onload"))) {
        if (PageScriptI* script = GetScript()) {
            script->FireLoad();
        }
    }
    // The refresh is looked up even when no script ran.
    StartRefresh();
}

void BrowserDocumentC::StartRefresh() {
    const std::optional<MetaRefreshC> refresh = FindMetaRefresh(*html_);
    if (!refresh || host_ == nullptr || closed_) {
        return;
    }
    refreshAddress_ = refresh->address;
    // Seconds are widened to 64 bits and turned into milliseconds before ScalePageDelay, e.g. a
    // delay of 5 gives 5000.
    refreshTimer_ = host_->StartPageTimer(ScalePageDelay(uint64_t{refresh->delaySeconds} * 1000));
}

void BrowserDocumentC::OnTimer(uintptr_t id) {
    if (closed_) {
        return;
    }
    const ComPtrC<BrowserDocumentC> keep(this);
    // A refresh fires once, since refreshTimer_ is zeroed before navigating. The zero check keeps
    // a timer with id 0 from being taken for a refresh that was already spent; every other id goes
    // to the script.
    if (id == refreshTimer_ && refreshTimer_ != 0) {
        refreshTimer_ = 0;
        NavigateFromPage(refreshAddress_, {});
    } else if (script_) {
        script_->OnTimer(id);
    }
}

void BrowserDocumentC::Close() {
    // The first call stops the script and the refresh timer and drops the host and element
    // pointers.
    if (!closed_) {
        closed_ = true;
        if (script_) {
            script_->Close();
        }
        if (refreshTimer_ != 0 && host_ != nullptr) {
            host_->StopPageTimer(refreshTimer_);
        }
        refreshTimer_ = 0;
        host_ = nullptr;
        eventElement_ = nullptr;
        focusElement_ = nullptr;
    }
    // Every call closes the frame browsers and clears the window's properties. The list is swapped
    // out first, so a frame's Close cannot change it in mid-loop.
    std::vector<ComPtrC<WebBrowserC>> frames;
    frames.swap(frames_);
    for (const ComPtrC<WebBrowserC>& frame : frames) {
        frame->Close();
    }
    window_->ClearProperties();
}

}  // namespace platform
