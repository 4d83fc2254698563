#include "galleries/view/description_document.h"

#include <strings.h>

#include "engine/util/local_address.h"
#include "galleries/format/style_sheet_address.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_page.h"
#include "galleries/gallery/gallery_listeners.h"

using engine::UrlToPath;

namespace galleries {

namespace {

// Opens the gallery folder that holds the file the browser shows. Only a file of this machine
// lies in a gallery folder: the path of a web address names a place on its server.
bool LoadLocalGallery(platform::WebBrowserI* browser, GalleryC* gallery)
    FM_REQUIRES(gallery->GetMutex()) {
    std::string address;
    if (browser->GetLocationURL(&address) < 0 || strncasecmp(address.c_str(), "file:", 5) != 0) {
        return false;
    }
    const std::string path = UrlToPath(address.c_str());
    std::string folder;
    std::string fileName;
    std::string location;
    std::string name;
    return SplitGalleryFolder(path, &folder, &fileName) &&
           SplitGalleryFolder(folder, &location, &name) && gallery->OpenFolder(location, name);
}

}  // namespace

std::unique_ptr<GalleryC> OpenGdfDocument(platform::WebBrowserI* browser) {
    const platform::XmlDocumentC document = GetPageXmlDocument(browser);
    if (!document) {
        return nullptr;
    }
    const platform::XmlNodeC node =
        SelectSingleNode(document, "//child::gdf:gallery[position()=1]");
    if (!node) {
        return nullptr;
    }
    auto gallery = std::make_unique<GalleryC>(nullptr);
    // Its own mutex: no other thread knows the gallery before the caller hands it on.
    platform::ReentrantLockC lock(gallery->GetMutex());
    const std::string type = GetXmlAttribute(node, "type");
    bool read = false;
    if (type == GetGdfTypeText(GdfType::kFileList) || type == GetGdfTypeText(GdfType::kDownload)) {
        gallery->SetTypeText(type);
        gallery->TakeIn(ReadGdfElement(node, type == GetGdfTypeText(GdfType::kFileList)
                                                 ? GdfType::kFileList
                                                 : GdfType::kDownload));
        read = true;
    } else {
        gallery->SetTypeText(GetGdfTypeText(GdfType::kGallery));
        read = LoadLocalGallery(browser, gallery.get());
    }
    return read ? std::move(gallery) : nullptr;
}

bool IsNoToolbarPage(const std::string& address) {
    return address == kNoToolbarPageAddress;
}

}  // namespace galleries
