/*
 * Implements HtmlParserI in two ways. Parse reads page text into an off-screen document held by
 * the loader and collects its links against the page address. ParseDocument reads the document a
 * browser shows, frames included, through BrowserFramesC. Init must run before Parse, because the
 * loader is made there.
 */
#include "engine/pages/html_parser.h"

#include <utility>

#include "engine/pages/browser_helpers.h"
#include "engine/pages/browser_links.h"
#include "engine/pages/document_links.h"
#include "engine/pages/html_document_loader.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"

namespace engine {

namespace {

class HtmlParserC : public HtmlParserI {
public:
    bool Init() override;
    bool Parse(std::string_view address, std::string_view pageText, bool isRedirectPage,
               std::unique_ptr<LinkNodeC>* tree, std::string* text) override;
    bool ParseDocument(platform::WebBrowserI* browser, std::unique_ptr<LinkNodeC>* tree,
                       std::string* text) override;

private:
    std::unique_ptr<HtmlDocumentLoaderC> loader_;  // none until Init
};

bool HtmlParserC::Init() {
    loader_ = std::make_unique<HtmlDocumentLoaderC>();
    return true;
}

bool HtmlParserC::Parse(std::string_view address, std::string_view pageText, bool isRedirectPage,
                        std::unique_ptr<LinkNodeC>* tree, std::string* text) {
    if (tree != nullptr) {
        tree->reset();
    }
    if (text != nullptr) {
        text->clear();
    }
    const std::string page(address);
    LogLine("PARSING HTML: %s", page.empty() ? "[NO URL]" : MakeLoggedAddress(page).c_str());
    // A tree needs an address for its root and for resolving links, so text alone may be read
    // without one; without Init nothing is parsed.
    if (loader_ == nullptr || (tree != nullptr && page.empty())) {
        return false;
    }
    if (!loader_->Load(pageText, page)) {
        return false;
    }
    platform::HtmlDocumentC* document = loader_->GetDocument();
    // A document that was cut short is logged and still read as far as it goes.
    if (document->IsCut()) {
        LogLine("Cut short      : %s: %s", MakeLoggedAddress(page).c_str(),
                document->GetCutReason().c_str());
    }
    if (tree != nullptr) {
        // The root is an anchor node that carries the page's own address.
        auto root = std::make_unique<LinkNodeC>(LinkKind::kAnchor, page, false);
        CollectDocumentLinks(*document, page, isRedirectPage, *root);
        *tree = std::move(root);
    }
    if (text != nullptr) {
        *text = GetBodyText(*document);
    }
    return true;
}

bool HtmlParserC::ParseDocument(platform::WebBrowserI* browser, std::unique_ptr<LinkNodeC>* tree,
                                std::string* text) {
    const PageObjectC<platform::HtmlDocumentC> document = GetHtmlDocument(browser);
    // A null browser gives an empty document result. frames then has an empty map, and
    // ParseShownDocument returns false on the null document.
    BrowserFramesC frames(document.GetPage());
    return ParseShownDocument(document.Get(), frames, LinkKind::kAnchor, tree, text);
}

}  // namespace

// The parser comes back without a loader; Init must be called before Parse can succeed.
std::unique_ptr<HtmlParserI> CreateHtmlParser() {
    return std::make_unique<HtmlParserC>();
}

}  // namespace engine
