#include "platform/browser/browser_document.h"

#include "platform/browser/page_window.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_escape.h"

namespace platform {

ComPtrC<BrowserDocumentC> BrowserDocumentC::CreateHtml(std::unique_ptr<HtmlDocumentC> html,
                                                       const std::string& userAgent) {
    if (!html) {
        return {};
    }
    return MakeComObject<BrowserDocumentC>(std::move(html), XmlDocumentC(), userAgent);
}

ComPtrC<BrowserDocumentC> BrowserDocumentC::CreateXml(const std::string& address, XmlDocumentC xml,
                                                      const std::string& userAgent) {
    const std::string page = "<html><head><meta charset=\"utf-8\"></head><body><pre>" +
                             EscapeHtml(xml.GetXml()) + "</pre></body></html>";
    std::unique_ptr<HtmlDocumentC> html = HtmlDocumentC::Parse(page, address);
    if (!html) {
        return {};
    }
    return MakeComObject<BrowserDocumentC>(std::move(html), std::move(xml), userAgent);
}

BrowserDocumentC::BrowserDocumentC(std::unique_ptr<HtmlDocumentC> html, XmlDocumentC xml,
                                   const std::string& userAgent)
    : html_(std::move(html)),
      xml_(std::move(xml)),
      window_(MakeComObject<PageWindowC>(userAgent)) {}

BrowserDocumentC::~BrowserDocumentC() {
    Close();
}

std::vector<ComPtrC<WebBrowserI>> BrowserDocumentC::GetFrameBrowsers() const {
    return {frames_.begin(), frames_.end()};
}

void BrowserDocumentC::AddFrameBrowser(ComPtrC<WebBrowserC> frame) {
    frames_.push_back(std::move(frame));
}

void BrowserDocumentC::Close() {
    std::vector<ComPtrC<WebBrowserC>> frames;
    frames.swap(frames_);
    for (const ComPtrC<WebBrowserC>& frame : frames) {
        frame->Close();
    }
    window_->ClearProperties();
}

}  // namespace platform
