#include "engine/text_link_highlighter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/browser_helpers.h"
#include "engine/document_links.h"
#include "engine/text_urls.h"
#include "platform/html/html_element.h"
#include "platform/html/html_escape.h"

namespace {

// How far back one search for an occurrence reaches, in characters.
constexpr int kSearchSpan = 10000;

using platform::HtmlEndPoints;
using platform::HtmlTextRangeC;

// Whether the anchor's text and the occurrence share a character, or the anchor stands
// between two characters of the occurrence.
bool Overlaps(const HtmlTextRangeC& anchor, const HtmlTextRangeC& occurrence) {
    int startToEnd = 0, endToStart = 0;
    return anchor.CompareEndPoints(HtmlEndPoints::kStartToEnd, occurrence, &startToEnd) &&
           anchor.CompareEndPoints(HtmlEndPoints::kEndToStart, occurrence, &endToStart) &&
           startToEnd < 0 && endToStart > 0;
}

// Whether the occurrence can become a link: no link, of the page or made before, touches it.
bool MayLink(platform::HtmlDocumentC& document, const HtmlTextRangeC& occurrence) {
    std::unique_ptr<HtmlTextRangeC> anchor = occurrence.Duplicate();
    for (const platform::HtmlElementC* element : document.GetElementsByTagName("a")) {
        if (anchor->MoveToElementText(*element) && Overlaps(*anchor, occurrence)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void HighlightTextLinks(platform::HtmlDocumentC* document, const HighlightClockC& clock) {
    if (document == nullptr) {
        return;
    }
    const std::string text = GetBodyText(*document);
    if (!text.empty()) {
        LinkTextAddresses(*document, " " + text, clock);
    }
}

void HighlightTextLinks(platform::WebBrowserI& browser, const HighlightClockC& clock) {
    HighlightTextLinks(GetHtmlDocument(&browser).Get(), clock);
}

void LinkTextAddresses(platform::HtmlDocumentC& document, std::string_view text,
                       const HighlightClockC& clock) {
    const uint32_t startTick = clock.getTick();
    std::map<std::string, std::string> addresses;
    for (TextUrlC& url : FindTextUrls(text)) {
        addresses.emplace(std::move(url.foundText), std::move(url.address));
    }
    // Longer texts go first, so that an address that is part of a longer one (www.a.com in
    // www.a.com/x) finds the longer one linked already and leaves it whole.
    std::vector<const std::pair<const std::string, std::string>*> order;
    for (const auto& entry : addresses) {
        order.push_back(&entry);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return a->first.size() > b->first.size();
    });
    for (const auto* entry : order) {
        if (clock.IsOver(startTick)) {
            return;
        }
        ReplaceOccurrences(document, startTick, entry->first, entry->second, clock);
    }
}

void ReplaceOccurrences(platform::HtmlDocumentC& document, uint32_t startTick,
                        std::string_view foundText, std::string_view address,
                        const HighlightClockC& clock) {
    std::unique_ptr<HtmlTextRangeC> range = document.CreateBodyRange();
    if (range == nullptr) {
        return;
    }
    range->Collapse(false);
    // Each search runs backwards from the start of the occurrence before it, so the searches
    // move towards the text's start and end there.
    while (!clock.IsOver(startTick) && range->FindText(foundText, -kSearchSpan)) {
        const std::string bookmark = range->GetBookmark();
        if (MayLink(document, *range)) {
            range->PasteHtml(MakeLinkHtml(range->GetText(), address));
        }
        range->MoveToBookmark(bookmark);
        range->Collapse(true);
    }
}

std::string MakeLinkHtml(std::string_view text, std::string_view address) {
    return "<A href=\"" + platform::EscapeHtml(address) +
           "\" target=_blank><B><FONT COLOR=#EFAD11>" + platform::EscapeHtml(text) +
           "</FONT></B></A>";
}
