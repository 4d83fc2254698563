// Picture headers: every reader reads any file, and choosing the reader by the file's extension
// gives what that reader gives.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/util/picture_size.h"
#include "fuzz/fuzz_check.h"

using engine::ReadBmpSize;
using engine::ReadGifSize;
using engine::ReadJpegSize;
using engine::ReadPictureSize;
using engine::ReadPngSize;

namespace {

struct ReaderC {
    const char* extension;
    bool (*read)(const char* path, uint32_t* width, uint32_t* height);
};

constexpr ReaderC kReaders[] = {
    {"jpg", ReadJpegSize}, {"gif", ReadGifSize}, {"png", ReadPngSize}, {"bmp", ReadBmpSize}};

// One file under one name per extension (links to it), so that one write serves them all.
std::string MakeFile() {
    const std::string stem = fuzz::PrivateFolder() + "/picture.";
    FILE* file = std::fopen((stem + kReaders[0].extension).c_str(), "wb");
    FUZZ_CHECK(file != nullptr && std::fclose(file) == 0);
    for (const ReaderC& reader : kReaders) {
        if (reader.extension != kReaders[0].extension) {
            FUZZ_CHECK(link((stem + kReaders[0].extension).c_str(),
                            (stem + reader.extension).c_str()) == 0);
        }
    }
    return stem;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string stem = MakeFile();
    FILE* file = std::fopen((stem + kReaders[0].extension).c_str(), "r+b");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
    FUZZ_CHECK(ftruncate(fileno(file), static_cast<off_t>(size)) == 0);
    FUZZ_CHECK(std::fclose(file) == 0);
    for (const ReaderC& reader : kReaders) {
        const std::string path = stem + reader.extension;
        uint32_t width = 1, height = 1, chosenWidth = 1, chosenHeight = 1;
        const bool read = reader.read(path.c_str(), &width, &height);
        FUZZ_CHECK(ReadPictureSize(path.c_str(), &chosenWidth, &chosenHeight) == read);
        FUZZ_CHECK(!read || (width == chosenWidth && height == chosenHeight));
    }
    return 0;
}
