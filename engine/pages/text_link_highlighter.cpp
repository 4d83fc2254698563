#include "engine/pages/text_link_highlighter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/pages/browser_helpers.h"
#include "engine/pages/document_links.h"
#include "engine/pages/text_occurrences.h"
#include "engine/pages/text_urls.h"
#include "platform/base/utf8.h"
#include "platform/html/html_element.h"
#include "platform/html/html_escape.h"
#include "platform/html/html_names.h"
#include "platform/html/html_text_range.h"

namespace engine {

namespace {

// How far back one search for an occurrence reaches, in characters.
constexpr size_t kSearchSpan = 10000;

// The body's text as text ranges count it (a line break is one character), folded for a
// search without regard to case, with the UTF-8 text and where each character starts in it.
struct BodyTextC {
    std::u32string folded;
    std::string utf8;
    std::vector<size_t> starts;  // one more than characters: the end of the text

    std::string Slice(size_t from, size_t to) const {
        return utf8.substr(starts[from], starts[to] - starts[from]);
    }
};

// The characters of UTF-8 text, folded, "\r\n" and a lone "\r" as one line break;
// `starts` (when given) gets where each begins.
std::u32string FoldText(std::string_view text, std::vector<size_t>* starts = nullptr) {
    std::u32string chars;
    size_t at = 0;
    while (at < text.size()) {
        if (starts != nullptr) {
            starts->push_back(at);
        }
        char32_t c = platform::ReadUtf8Char(text, &at);
        if (c == '\r') {
            if (at < text.size() && text[at] == '\n') {
                ++at;
            }
            c = '\n';
        }
        chars.push_back(platform::FoldCase(c));
    }
    if (starts != nullptr) {
        starts->push_back(text.size());
    }
    return chars;
}

BodyTextC ReadBodyText(const platform::HtmlTextRangeC& body) {
    BodyTextC text;
    text.utf8 = body.GetText();
    text.folded = FoldText(text.utf8, &text.starts);
    return text;
}

// The links of the body, by their stretches of its text: those of the page, which may nest or
// be empty, and those made here, which never overlap.
class LinkedStretchesC {
public:
    explicit LinkedStretchesC(platform::HtmlDocumentC& document, platform::HtmlTextRangeC& range) {
        for (const platform::HtmlElementC* element : document.GetElementsByTagName("a")) {
            if (range.MoveToElementText(*element)) {
                pageLinks_.emplace_back(range.GetStart(), range.GetEnd());
            }
        }
        std::sort(pageLinks_.begin(), pageLinks_.end());
        size_t reach = 0;
        for (auto& [start, end] : pageLinks_) {
            reach = std::max(reach, end);
            end = reach;  // from here on: the furthest end of the links that start so far
        }
    }

    // Whether a link shares a character with the stretch or stands between two of them.
    bool Touches(size_t from, size_t to) const {
        auto page =
            std::lower_bound(pageLinks_.begin(), pageLinks_.end(), std::make_pair(to, size_t{0}));
        if (page != pageLinks_.begin() && std::prev(page)->second > from) {
            return true;
        }
        auto made = madeLinks_.lower_bound(to);
        return made != madeLinks_.begin() && std::prev(made)->second > from;
    }

    void Add(size_t from, size_t to) { madeLinks_.emplace(from, to); }

private:
    std::vector<std::pair<size_t, size_t>> pageLinks_;  // sorted by start
    std::map<size_t, size_t> madeLinks_;                // start -> end
};

// Plans the links for one found text: its occurrences from the last to the first, each search
// reaching back at most kSearchSpan characters from the start of the one before, while the
// clock's cap has not passed. An occurrence that a link touches is left as it is.
void PlanOccurrences(const BodyTextC& body, const std::vector<size_t>& occurrences, size_t length,
                     const std::string& address, LinkedStretchesC& links, uint32_t startTick,
                     const HighlightClockC& clock,
                     std::vector<platform::HtmlTextReplacementC>* replacements) {
    size_t to = body.folded.size();
    size_t next = occurrences.size();  // those before it may still end by `to`
    while (!clock.IsOver(startTick)) {
        const size_t from = to > kSearchSpan ? to - kSearchSpan : 0;
        while (next > 0 && occurrences[next - 1] + length > to) {
            --next;
        }
        if (next == 0 || occurrences[next - 1] < from) {
            return;
        }
        const size_t start = occurrences[next - 1];
        if (!links.Touches(start, start + length)) {
            links.Add(start, start + length);
            replacements->push_back(
                {start, start + length, MakeLinkHtml(body.Slice(start, start + length), address)});
        }
        to = start;
    }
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
    std::unique_ptr<platform::HtmlTextRangeC> range = document.CreateBodyRange();
    if (range == nullptr) {
        return;
    }
    // Every search and every check runs on the text as it is now: a link shows the very
    // characters it replaces, so the text stays the same while links are made.
    const BodyTextC body = ReadBodyText(*range);
    std::vector<std::u32string> patterns;
    for (const auto* entry : order) {
        patterns.push_back(FoldText(entry->first));
    }
    const std::vector<std::vector<size_t>> occurrences = FindOccurrences(body.folded, patterns);
    LinkedStretchesC links(document, *range);
    range.reset();
    std::vector<platform::HtmlTextReplacementC> replacements;
    for (size_t i = 0; i < order.size(); ++i) {
        if (clock.IsOver(startTick)) {
            break;
        }
        PlanOccurrences(body, occurrences[i], patterns[i].size(), order[i]->second, links,
                        startTick, clock, &replacements);
    }
    document.ReplaceBodyText(std::move(replacements));
}

std::string MakeLinkHtml(std::string_view text, std::string_view address) {
    return "<A href=\"" + platform::EscapeHtml(address) +
           "\" target=_blank><B><FONT COLOR=#EFAD11>" + platform::EscapeHtml(text) +
           "</FONT></B></A>";
}

}  // namespace engine
