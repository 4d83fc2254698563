/*
 * Finds a page element and acts on it through the document that holds it. The element is searched
 * for by name or id, and a link also by its text. The search covers the page's own form fields,
 * buttons, links and pictures first, then each frame's browser recursively. Both filling and
 * clicking go through that search, so a change or a click lands in the frame where the element was
 * found.
 */
#include "apps/browser/page_actions.h"

#include <strings.h>

#include "platform/browser/browser_document.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"

namespace apps {

namespace {

// Name or id match first. Only a link's inner text is also compared, after trailing newlines,
// carriage returns and spaces are dropped, so "Next \r\n" answers to "Next".
bool Answers(platform::HtmlElementC& element, const std::string& name) {
    if (element.GetName() == name || element.GetId() == name) {
        return true;
    }
    std::string text =
        strcasecmp(element.GetTagName().c_str(), "a") == 0 ? element.GetInnerText() : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return !text.empty() && text == name;
}

}  // namespace

bool FindPageElement(platform::WebBrowserI& browser, const std::string& name, PageElementC* found) {
    platform::ComPtrC<platform::BrowserDocumentC> document;
    if (platform::Failed(browser.GetDocument(&document)) || !document) {
        return false;
    }
    if (platform::HtmlDocumentC* html = document->GetHtmlDocument()) {
        // The tag order sets precedence: a field whose name equals a link's text is found before
        // that link.
        for (const char* tag : {"input", "select", "textarea", "button", "a", "img"}) {
            for (platform::HtmlElementC* element : html->GetElementsByTagName(tag)) {
                if (Answers(*element, name)) {
                    found->browser = &browser;
                    found->document = document;
                    found->element = element;
                    return true;
                }
            }
        }
    }
    // Frames are searched depth first, and only after the whole top document. A document with no
    // HTML view still has its frames searched.
    for (const auto& frame : document->GetFrameBrowsers()) {
        if (FindPageElement(*frame, name, found)) {
            return true;
        }
    }
    return false;
}

bool FillPageField(platform::WebBrowserI& browser, const std::string& name,
                   const std::string& value, std::string* error) {
    PageElementC found;
    if (!FindPageElement(browser, name, &found)) {
        *error = "the page has no field \"" + name + "\"";
        return false;
    }
    if (!found.document->ChangeValue(*found.element, value)) {
        *error = "the field \"" + name + "\" takes no value \"" + value + "\"";
        return false;
    }
    return true;
}

bool ClickPageElement(platform::WebBrowserI& browser, const std::string& name, std::string* error) {
    PageElementC found;
    if (!FindPageElement(browser, name, &found)) {
        *error = "the page has nothing named \"" + name + "\" to click";
        return false;
    }
    found.document->Click(*found.element);
    return true;
}

}  // namespace apps
