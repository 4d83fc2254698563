// Gallery description files: any bytes in a gallery's description file either fail to load or
// load; a gallery that loaded and was saved loads again, with as many files and downloads.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "galleries/gallery/gallery.h"

using galleries::GalleryC;
using galleries::GdfType;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string location = fuzz::PrivateFolder() + "/galleries";
    const std::string folder = location + "/Fuzz";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder + "/Fuzz.xml", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GalleryC gallery(nullptr);
    if (!gallery.OpenFolder(location, "Fuzz") || !gallery.Load()) {
        return 0;
    }
    if (!gallery.Save("", GdfType::kGallery)) {
        return 0;
    }
    GalleryC again(nullptr);
    FUZZ_CHECK(again.OpenFolder(location, "Fuzz"));
    FUZZ_CHECK(again.Load());
    FUZZ_CHECK(again.GetFileList().size() == gallery.GetFileList().size());
    FUZZ_CHECK(again.GetDownloadCount() == gallery.GetDownloadCount());
    return 0;
}
