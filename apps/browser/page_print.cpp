/*
 * Turns a browser's page into indented text and tells whether it has loaded. Both walk the same
 * tree: the page's document, then, recursively, the browser of each of its frames.
 */
#include "apps/browser/page_print.h"

#include <sstream>

#include "engine/util/address.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"

using engine::MakeLoggedAddress;

namespace apps {

namespace {

// Appends one page. First comes a header with the logged address and, when an HTML document
// exists, its quoted title. Then each non-empty body line follows, two spaces deeper. Then each
// frame follows, one level deeper still. Without a document, only the header line is written.
void PrintInto(platform::WebBrowserI& browser, const std::string& indent, std::string* out) {
    std::string location;
    browser.GetLocationURL(&location);
    const std::string address = MakeLoggedAddress(location);
    platform::ComPtrC<platform::BrowserDocumentC> document;
    if (platform::Failed(browser.GetDocument(&document)) || !document) {
        *out += indent + "page " + address + "\n";
        return;
    }
    platform::HtmlDocumentC* html = document->GetHtmlDocument();
    *out += indent + "page " + address;
    *out += html != nullptr ? " \"" + html->GetTitle() + "\"\n" : "\n";
    platform::HtmlElementC* body = html != nullptr ? html->GetBody() : nullptr;
    if (body != nullptr) {
        std::istringstream lines(body->GetInnerText());
        for (std::string line; std::getline(lines, line);) {
            // Drops the \r of a \r\n line end, which getline leaves on the line.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty()) {
                *out += indent + "  " + line + "\n";
            }
        }
    }
    for (const auto& frame : document->GetFrameBrowsers()) {
        PrintInto(*frame, indent + "  ", out);
    }
}

}  // namespace

bool IsPageComplete(platform::WebBrowserI& browser) {
    platform::ReadyState ready = platform::READYSTATE_UNINITIALIZED;
    if (platform::Failed(browser.GetReadyState(&ready)) || ready != platform::READYSTATE_COMPLETE) {
        return false;
    }
    platform::ComPtrC<platform::BrowserDocumentC> document;
    if (platform::Failed(browser.GetDocument(&document)) || !document) {
        // A complete page that yields no document has no frames to wait for, so it counts as
        // loaded.
        return true;
    }
    for (const auto& frame : document->GetFrameBrowsers()) {
        if (!IsPageComplete(*frame)) {
            return false;
        }
    }
    return true;
}

std::string PrintPage(platform::WebBrowserI& browser) {
    std::string out;
    PrintInto(browser, "", &out);
    return out;
}

}  // namespace apps
