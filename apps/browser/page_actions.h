// What a person does on a page, for the browser program's command line: typing a value into a
// form field and clicking an element, each found by its name or id (a link also by its text), in
// the page or in one of its frames.
#pragma once

#include <string>

namespace platform {
class WebBrowserI;
}

// On the browser's thread. False with the reason when no element of the page answers to `name`
// or the element takes no value.
bool FillPageField(platform::WebBrowserI& browser, const std::string& name,
                   const std::string& value, std::string* error);
bool ClickPageElement(platform::WebBrowserI& browser, const std::string& name, std::string* error);
