#include "tests/galleries/view_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using galleries::GalleryFileC;

namespace view_test {

namespace {

void AppendBigEndian(std::string* bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes->push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

}  // namespace

std::string PngHeader(uint32_t width, uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    AppendBigEndian(&bytes, 13);
    bytes += "IHDR";
    AppendBigEndian(&bytes, width);
    AppendBigEndian(&bytes, height);
    bytes += std::string("\x08\x02\x00\x00\x00", 5);
    AppendBigEndian(&bytes, 0);  // the checksum is not looked at
    return bytes;
}

std::unique_ptr<platform::HtmlDocumentC> ParseBody(const std::string& html) {
    return platform::HtmlDocumentC::Parse("<html><body>" + html + "</body></html>", "");
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

ViewGalleryC::ViewGalleryC(const std::string& name, const char* startPage)
    : gallery(place.Create(name)), record(gallery->AddDownload(startPage, nullptr)) {}

GalleryFileC* ViewGalleryC::Add(const std::string& name, const std::string& bytes,
                                const std::string& address) {
    auto file = std::make_unique<GalleryFileC>(record, address, name);
    const std::filesystem::path path = file->GetPath();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    GalleryFileC* added = gallery->AddFile(std::move(file));
    EXPECT_NE(added, nullptr) << name;
    return added;
}

}  // namespace view_test
