// Shared pieces of the picture view tests: gallery files with names chosen freely, picture
// headers of a chosen size, and HTML parsed back into a document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "galleries/gallery/gallery.h"
#include "platform/html/html_document.h"
#include "tests/galleries/gallery_test_support.h"

namespace view_test {

// The start of a PNG file up to its header chunk: enough for the size readers.
std::string PngHeader(uint32_t width, uint32_t height);

// A page whose body is the HTML.
std::unique_ptr<platform::HtmlDocumentC> ParseBody(const std::string& html);

// The text with white space at both ends dropped.
std::string Trim(const std::string& text);

// A gallery whose files the tests add under any name, each with one download record.
class ViewGalleryC {
public:
    explicit ViewGalleryC(const std::string& name, const char* startPage = nullptr);

    // Writes the bytes to the file's path (making its folders) and adds the file; fails the
    // test when the gallery refuses it.
    galleries::GalleryFileC* Add(const std::string& name, const std::string& bytes,
                                 const std::string& address = {});

    gallery_test::GalleryPlaceC place;
    std::unique_ptr<galleries::GalleryC> gallery;
    galleries::DownloadRecordC* record;
};

}  // namespace view_test
