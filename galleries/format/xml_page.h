// The XML of the page that a browser shows: the XML document of an XML page, and an XML text
// transformed with a style sheet into the body of the shown page.
#pragma once

#include <string>

#include "platform/browser/web_browser_interface.h"
#include "platform/xml/xml_document.h"

namespace galleries {

// The XML document of the XML page that the browser shows, with the gallery selection
// namespaces bound; null when it shows no page or an HTML page.
platform::XmlDocumentC GetPageXmlDocument(platform::WebBrowserI* browser);

// Transforms the XML text with the style sheet at the address (TransformXmlText) and makes the
// result the content of the shown page's body. True only when the body was replaced; when the
// text or the style sheet does not load, or the transform fails, the page stays as it was.
bool TransformXmlIntoPage(platform::WebBrowserI* browser, const std::string& xmlText,
                          const std::string& styleSheetAddress);

}  // namespace galleries
