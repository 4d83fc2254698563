// http: pages in the browser, and http: addresses for the XML service, fetched with the HTTP
// client (GET, redirects followed, the browser's user-agent text as the User-Agent). A page that
// arrives whole with the status 200, within its bounds, is kept in the URL cache under its final
// address; a page that passes a bound leaves no entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/inet/http_types.h"

namespace platform {

// What one fetch of a page may take: the bytes of its body and the time from its request to the
// end of its body.
struct HttpPageBoundsC {
    size_t maxBodyBytes = size_t{64} << 20;
    uint32_t maxLoadMs = 120000;
};

// Registers the loaders of "http" and "https" with the browser (SetPageLoader) and the XML service
// (SetXmlAddressLoader), replacing earlier ones. `timeoutMs` is the longest the server may stay
// silent while a fetch waits for it. `bounds` end a fetch whose body grows larger or that takes
// longer than they allow, as a failed one, with a line in the page log (page_script_log.h) that
// says which bound it passed; the content's failure text names the bound and its limit.
// - The browser shows whatever page the server answers with, error pages included, at the
//   address that redirects led to; a fetch that fails or runs out of time shows an empty page.
//   Either way the content's failure text says what went wrong (page_loader.h). The browser's
//   thread handles its messages while it waits; a quit request ends the fetch and is posted again
//   for the thread's loop.
// - The XML service gets a document only from a status from 200 to 299; its thread waits
//   without handling messages.
void InstallHttpPageLoader(uint32_t timeoutMs = kHttpDefaultReceiveTimeoutMs,
                           const HttpPageBoundsC& bounds = {});

}  // namespace platform
