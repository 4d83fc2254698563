// Turning the web addresses that a shown page holds as plain text into highlighted links that
// open in a new window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/thread_info.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/html/html_document.h"

namespace engine {

// The clock of one highlighting run and how long it may start new replacements.
struct HighlightClockC {
    static constexpr uint32_t kDefaultCapMs = 500000;

    std::function<uint32_t()> getTick = platform::GetTickCount;
    uint32_t capMs = kDefaultCapMs;

    // More than `capMs` milliseconds have passed since `startTick` (the tick count may wrap).
    bool IsOver(uint32_t startTick) const { return getTick() - startTick > capMs; }
};

// Links every address in the text of the document's body. Nothing for a null document or an
// empty body.
void HighlightTextLinks(platform::HtmlDocumentC* document, const HighlightClockC& clock = {});
// The same for the document that the browser shows; nothing when it shows none.
void HighlightTextLinks(platform::WebBrowserI& browser, const HighlightClockC& clock = {});

// Finds the addresses in `text` (which needs a character before its first address that cannot
// belong to one) and links the occurrences of each distinct found text in the body, longer
// texts first and each from its last occurrence to its first, until the clock's cap has
// passed. A search for the next occurrence reaches back at most 10000 characters. An
// occurrence that any link touches (one of the page's or one made before) is left as it is.
// The body's text is read once and the links are made in one edit, so the cost grows with the
// page, not with the page times its addresses.
void LinkTextAddresses(platform::HtmlDocumentC& document, std::string_view text,
                       const HighlightClockC& clock);

// The HTML of a highlighted link to `address` that shows `text`; both are escaped, so neither
// can add markup of its own.
std::string MakeLinkHtml(std::string_view text, std::string_view address);

}  // namespace engine
