// http: pages in the browser, and http: addresses for the XML service, fetched with the HTTP
// client (GET, redirects followed, the browser's user-agent text as the User-Agent). A page that
// arrives whole with the status 200 is kept in the URL cache under its final address.
#pragma once

#include <cstdint>

#include "platform/inet/http_types.h"

namespace platform {

// Registers the loaders of "http" and "https" with the browser (SetPageLoader) and the XML service
// (SetXmlAddressLoader), replacing earlier ones. `timeoutMs` is the longest the server may stay
// silent while a fetch waits for it.
// - The browser shows whatever page the server answers with, error pages included, at the
//   address that redirects led to; a fetch that fails or runs out of time shows an empty page.
//   Either way the content's failure text says what went wrong (page_loader.h). The browser's
//   thread handles its messages while it waits; a quit request ends the fetch and is posted again
//   for the thread's loop.
// - The XML service gets a document only from a status from 200 to 299; its thread waits
//   without handling messages.
void InstallHttpPageLoader(uint32_t timeoutMs = kHttpDefaultReceiveTimeoutMs);

}  // namespace platform
