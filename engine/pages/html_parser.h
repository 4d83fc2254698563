// The page parser: turns the HTML of a page into the page's link tree and its text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/pages/link_node.h"

namespace platform {
class WebBrowserI;
}

namespace engine {

// A parser belongs to the thread that made it. Create it with `CreateHtmlParser`, call `Init`
// once, then parse any number of pages; each parse replaces the page before.
class HtmlParserI {
public:
    virtual ~HtmlParserI() = default;

    // Prepares the off-screen document. False when that fails.
    virtual bool Init() = 0;

    // Parses page text that a crawl has downloaded; no script runs and nothing is fetched.
    // `address` is the page's address (empty: none). `isRedirectPage` tells that the page is
    // the one the HTTP client made for a redirect; only then is its marker link a redirect
    // link. `tree` (when not null) receives the page's link tree, which needs an address;
    // `text` (when not null) the page's visible text, empty when the body has none. Both are
    // cleared first and belong to the caller. False when the parser is not initialised, a tree
    // is asked for without an address, or the text cannot be parsed.
    virtual bool Parse(std::string_view address, std::string_view pageText, bool isRedirectPage,
                       std::unique_ptr<LinkNodeC>* tree, std::string* text) = 0;

    // Reads the page that a browser shows, frames included: `tree` (when not null) receives a
    // root with the page's address, its links below it, each marked when it lies inside the
    // user's selection, and then a kFrame node for each frame with the frame's links below
    // that; `text` (when not null) the page's text followed by its frames' texts, one blank
    // between each. Both are cleared first and belong to the caller. False when the browser
    // shows no HTML document. Runs on the browser's thread.
    virtual bool ParseDocument(platform::WebBrowserI* browser, std::unique_ptr<LinkNodeC>* tree,
                               std::string* text) = 0;
};

std::unique_ptr<HtmlParserI> CreateHtmlParser();

}  // namespace engine
