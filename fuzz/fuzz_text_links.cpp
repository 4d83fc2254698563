// The text-link finder and highlighter: every address found stands in the text, and linking
// the addresses of a page keeps its text as it was and never puts a link inside another.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/pages/text_link_highlighter.h"
#include "engine/pages/text_urls.h"
#include "fuzz/fuzz_check.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"

using engine::FindTextUrls;
using engine::HighlightClockC;
using engine::HighlightTextLinks;
using engine::TextUrlC;

namespace {

// Returns true when any anchor has an anchor among its ancestors, found by walking each anchor's
// parent chain up to the root.
bool HasNestedLinks(platform::HtmlDocumentC& document) {
    for (platform::HtmlElementC* anchor : document.GetElementsByTagName("a")) {
        for (platform::HtmlElementC* up = anchor->GetParent(); up != nullptr;
             up = up->GetParent()) {
            if (up->HasTagName("a")) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The finder sees the text with a leading space, yet each found text must occur in the text
    // without that space.
    for (const TextUrlC& url : FindTextUrls(" " + text)) {
        FUZZ_CHECK(text.find(url.foundText) != std::string::npos);
        FUZZ_CHECK(url.address.rfind("http://", 0) == 0);
        FUZZ_CHECK(url.foundText.size() > 4);
    }
    std::unique_ptr<platform::HtmlDocumentC> document =
        platform::HtmlDocumentC::Parse("<html><body>" + text + "</body></html>", "");
    if (document == nullptr || document->GetBody() == nullptr) {
        return 0;
    }
    // Recorded first because the input may already nest anchors; the check below only requires
    // that highlighting adds none where there were none.
    const bool nestedBefore = HasNestedLinks(*document);
    const std::string before = document->GetBody()->GetInnerText();
    HighlightClockC clock;
    // The clock always reads 0, so the highlighting sees no time pass.
    clock.getTick = [] { return 0u; };
    HighlightTextLinks(document.get(), clock);
    FUZZ_CHECK(document->GetBody()->GetInnerText() == before);
    FUZZ_CHECK(nestedBefore || !HasNestedLinks(*document));
    return 0;
}
