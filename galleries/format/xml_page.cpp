/*
 * Reaches the page that a browser shows through GetHtmlDocument. It either hands back the page's
 * XML document with the gallery namespaces bound, or replaces the body's HTML with the result of
 * TransformXmlText.
 */
#include "galleries/format/xml_page.h"

#include "engine/pages/browser_helpers.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_namespaces.h"

using engine::GetHtmlDocument;
using engine::PageObjectC;

namespace galleries {

platform::XmlDocumentC GetPageXmlDocument(platform::WebBrowserI* browser) {
    const PageObjectC<platform::HtmlDocumentC> document = GetHtmlDocument(browser);
    if (!document) {
        return {};
    }
    // The returned handle is a copy of this one, and namespaces are set only when it is non-null.
    const platform::XmlDocumentC& xml = document.GetPage()->GetXmlDocument();
    if (xml) {
        SetSelectionNamespaces(xml, kGallerySelectionNamespaces);
    }
    return xml;
}

bool TransformXmlIntoPage(platform::WebBrowserI* browser, const std::string& xmlText,
                          const std::string& styleSheetAddress) {
    const PageObjectC<platform::HtmlDocumentC> document = GetHtmlDocument(browser);
    std::string html;
    // The browser's document is checked before the transform runs, so no style sheet is fetched
    // when the browser has no document.
    if (!document || !TransformXmlText(xmlText, styleSheetAddress, &html)) {
        return false;
    }
    platform::HtmlElementC* body = document->GetBody();
    return body != nullptr && body->SetInnerHtml(html);
}

}  // namespace galleries
