// The off-screen document of a page parser: the last page text it parsed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/html/html_document.h"

namespace engine {

// Owns one parsed document at a time; each `Load` replaces it. The document runs no scripts
// and fetches nothing (frames, images and the like stay unread).
class HtmlDocumentLoaderC {
public:
    // Parses the page text; its links resolve against `address` and the page's own base
    // element (empty address: links keep the text they have). False when it cannot be parsed;
    // the loader then holds no document.
    bool Load(std::string_view text, std::string address);
    // The document of the last successful `Load`, owned by the loader; null without one.
    platform::HtmlDocumentC* GetDocument() const { return document_.get(); }
    // Drops the document.
    void Close() { document_.reset(); }

private:
    std::unique_ptr<platform::HtmlDocumentC> document_;
};

}  // namespace engine
