// What a person does on a page, for the browser program's command line: typing a value into a
// form field and clicking an element, each found by its name or id (a link also by its text), in
// the page or in one of its frames.
#pragma once

#include <string>

#include "platform/browser/browser_document.h"

namespace platform {
class HtmlElementC;
class WebBrowserI;
}  // namespace platform

namespace apps {

// An element of the page shown or of one of its frames, with the browser and the document of
// the page that holds it.
struct PageElementC {
    platform::WebBrowserI* browser = nullptr;
    platform::ComPtrC<platform::BrowserDocumentC> document;
    platform::HtmlElementC* element = nullptr;
};

// On the browser's thread: the first form field, button, link or picture that answers to `name`
// (its name or id, a link also its text), in the page, then in its frames; false when none does.
bool FindPageElement(platform::WebBrowserI& browser, const std::string& name, PageElementC* found);

// On the browser's thread. False with the reason when no element of the page answers to `name`
// or the element takes no value.
bool FillPageField(platform::WebBrowserI& browser, const std::string& name,
                   const std::string& value, std::string* error);
bool ClickPageElement(platform::WebBrowserI& browser, const std::string& name, std::string* error);

}  // namespace apps
