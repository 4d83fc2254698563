// The request record of JobManagerI::StartJob. The caller owns it; the job copies what it keeps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"

namespace engine {
class CrawlOptionsC;
}  // namespace engine
namespace galleries {
class GalleryC;
class GalleryStoreI;
}  // namespace galleries
namespace platform {
class WebBrowserI;
}

namespace manager {

// Show the Download To Gallery dialog to choose the gallery.
constexpr uint32_t kStartAskForGallery = 1;
// Keep the sites' folder structure (page starts only).
constexpr uint32_t kStartMaintainDirs = 4;

struct StartJobParamsC {
    // The browser window whose page is crawled; none selects the single-address start.
    platform::WebBrowserI* browser = nullptr;
    // Owner of the Download To Gallery dialog.
    platform::WindowHandle parentWindow = nullptr;
    // The store to use; none: the job makes its own under `rootFolder`.
    galleries::GalleryStoreI* galleryStore = nullptr;
    // A gallery description document opened in the browser (page starts only).
    galleries::GalleryC* openedDescription = nullptr;
    std::string rootFolder;
    // The gallery to download into; empty for none given.
    std::string galleryName;
    uint32_t flags = 0;
    const engine::CrawlOptionsC* options = nullptr;
    // Single-address start: the address, a second one to fetch with it (may be empty) and the
    // page on which it was found.
    std::string address;
    std::string secondAddress;
    std::string pageAddress;
};

}  // namespace manager
