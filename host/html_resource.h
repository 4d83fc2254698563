// Pages among the resources of a module, as the browser shows them: "res://" + the module's
// path escaped + "/" + the resource's name (platform::MakeResAddress), compared in lower case.
#pragma once

#include "host/host_export.h"

namespace platform {
class WebBrowserI;
}

namespace host {

// Navigates the browser to the page and waits, handling the thread's messages, until it has
// loaded or 64 polls of 10 ms have passed. False only when the navigation cannot start.
FM_HOST_API bool OpenHtmlResource(platform::WebBrowserI* browser, const char* module,
                                  const char* resource);

// Whether `url` is the res: address of that page (escapes decoded, letter case ignored).
FM_HOST_API bool IsHtmlResource(const char* module, const char* resource, const char* url);

// Whether `url` starts with the res: address of that page; `length` (when given, set to 0
// first) then receives the length of that address as MakeResAddress writes it.
FM_HOST_API bool IsHtmlResourcePrefix(const char* module, const char* resource, const char* url,
                                      int* length);

}  // namespace host
