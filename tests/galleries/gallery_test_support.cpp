#include "tests/galleries/gallery_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::ContentClass;
using galleries::GalleryC;
using galleries::GalleryFileC;

namespace gallery_test {

GalleryPlaceC::GalleryPlaceC(const std::string& locationName)
    : location_(scratch.File(locationName)) {
    std::filesystem::create_directories(location_);
    std::filesystem::create_directories(scratch.File("bodies"));
}

std::unique_ptr<FakeDownloadItemC> GalleryPlaceC::MakeItem(const std::string& url,
                                                           const std::string& body) {
    const std::string file = scratch.File("bodies/" + std::to_string(++items_));
    return std::make_unique<FakeDownloadItemC>(url, file, body.empty() ? url : body);
}

std::unique_ptr<GalleryC> GalleryPlaceC::Create(const std::string& name) {
    auto gallery = std::make_unique<GalleryC>(nullptr);
    EXPECT_TRUE(gallery->CreateFolder(location_, name)) << name;
    return gallery;
}

std::unique_ptr<GalleryC> GalleryPlaceC::Open(const std::string& name) {
    auto gallery = std::make_unique<GalleryC>(nullptr);
    EXPECT_TRUE(gallery->OpenFolder(location_, name)) << name;
    return gallery;
}

GalleryFileC* GalleryPlaceC::Store(GalleryC* gallery, const std::string& url,
                                   ContentClass contentClass) {
    auto item = MakeItem(url);
    item->contentClass = contentClass;
    return gallery->StoreFile(*item, false);
}

std::vector<std::string> LiveNames(GalleryC* gallery) {
    std::vector<std::string> names;
    for (GalleryFileC* file = gallery->GetNextFile(nullptr); file != nullptr;
         file = gallery->GetNextFile(file)) {
        names.push_back(file->GetName());
    }
    return names;
}

}  // namespace gallery_test
