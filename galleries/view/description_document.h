// Gallery description files shown in the browser: the gallery that a shown description stands
// for, and the maker's page to which a description leads a browser without the toolbar.
#pragma once

#include <memory>
#include <string>

#include "galleries/gallery/gallery.h"
#include "platform/browser/web_browser_interface.h"

namespace galleries {

// The gallery of the description file that the browser shows, without store, owned by the
// caller. By the document's `type`: a "filelist" or "download" description is read from the
// document itself (type text "filelist" or "download"); any other description opens the local
// gallery folder that holds the shown file (type text "gallery"): the file's folder is the
// gallery folder, its parent the gallery location; a description shown from any other than a
// "file:" address opens nothing. None when the page is no XML document, has
// no gallery element of the description namespace, cannot be read, or does not lie in a gallery
// folder that opens.
std::unique_ptr<GalleryC> OpenGdfDocument(platform::WebBrowserI* browser);

// The address is exactly (case counts) the maker's page for browsers without the toolbar.
bool IsNoToolbarPage(const std::string& address);

}  // namespace galleries
