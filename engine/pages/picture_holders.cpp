#include "engine/pages/picture_holders.h"

namespace engine {

PictureHoldersC::PictureHoldersC(platform::HtmlDocumentC& document) {
    for (const platform::HtmlElementC* image : document.GetImages()) {
        // Once an element is known to hold a picture, so are all above it.
        for (const platform::HtmlElementC* above = image->GetParent();
             above != nullptr && holders_.insert(above).second; above = above->GetParent()) {
        }
    }
}

}  // namespace engine
