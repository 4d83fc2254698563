// The document that a browser shows: the HTML document of the page, the page's window and the
// browsers of its frames; for an XML page also the XML document itself. Held by its browser
// while shown; whoever else holds a reference keeps it (and its HTML document) alive after the
// browser has moved on. It belongs to the browser's thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/html/html_document.h"
#include "platform/xml/xml_document.h"

namespace platform {

class PageWindowC;
class WebBrowserC;
class WebBrowserI;

class BrowserDocumentC final : public ComObjectC<UnknownI> {
public:
    // An HTML page.
    static ComPtrC<BrowserDocumentC> CreateHtml(std::unique_ptr<HtmlDocumentC> html,
                                                const std::string& userAgent);
    // An XML page: shown as its source text in a "pre" element of an HTML page; the XML
    // document stays reachable. Null when the HTML page cannot be made.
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

private:
    friend class WebBrowserC;
    template <typename T, typename... Args>
    friend ComPtrC<T> MakeComObject(Args&&... args);

    BrowserDocumentC(std::unique_ptr<HtmlDocumentC> html, XmlDocumentC xml,
                     const std::string& userAgent);
    ~BrowserDocumentC() override;

    // For the browser that shows the document.
    void AddFrameBrowser(ComPtrC<WebBrowserC> frame);
    const std::vector<ComPtrC<WebBrowserC>>& GetFrames() const { return frames_; }
    // The document is no longer shown: its frames' browsers close and its window's
    // properties go.
    void Close();

    const std::unique_ptr<HtmlDocumentC> html_;
    const XmlDocumentC xml_;
    ComPtrC<PageWindowC> window_;
    std::vector<ComPtrC<WebBrowserC>> frames_;
};

}  // namespace platform
