// The older text list "gallery.txt": any bytes either convert or leave nothing behind, and a
// converted list is a description file that loads.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "galleries/disk/direct_gallery_disk.h"
#include "galleries/format/legacy_list.h"
#include "galleries/gallery/gallery.h"

using galleries::ConvertLegacyList;
using galleries::GetDirectGalleryDisk;
using galleries::GalleryC;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string location = fuzz::PrivateFolder() + "/galleries";
    const std::string folder = location + "/Old";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder + "/gallery.txt", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (!ConvertLegacyList(GetDirectGalleryDisk(), location, "Old")) {
        FUZZ_CHECK(!std::filesystem::exists(folder + "/Old.xml"));
        return 0;
    }
    GalleryC gallery(nullptr);
    FUZZ_CHECK(gallery.OpenFolder(location, "Old"));
    FUZZ_CHECK(gallery.Load());
    return 0;
}
