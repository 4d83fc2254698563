// Which elements of a page hold a picture somewhere below them, found in one walk up from each
// picture: a page that nests its anchors deep inside each other costs no walk through the
// content of every anchor.
#pragma once

#include <unordered_set>

#include "platform/html/html_document.h"
#include "platform/html/html_element.h"

namespace engine {

class PictureHoldersC {
public:
    // Reads the document as it is now.
    explicit PictureHoldersC(platform::HtmlDocumentC& document);

    // Whether an image element lies anywhere below the element.
    bool HoldsPicture(const platform::HtmlElementC& element) const {
        return holders_.count(&element) != 0;
    }

private:
    std::unordered_set<const platform::HtmlElementC*> holders_;
};

}  // namespace engine
