// MIME sniffing: any bytes give one of the known types, and a picture's type depends on its
// first bytes only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/http/mime_sniff.h"
#include "fuzz/fuzz_check.h"

using engine::SniffMimeTypeOfData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string type = SniffMimeTypeOfData(data, size);
    FUZZ_CHECK(type.empty() == (size == 0));
    const bool picture =
        type == "image/jpeg" || type == "image/gif" || type == "image/png" || type == "image/bmp";
    FUZZ_CHECK(type.empty() || picture || type == "text/html" || type == "text/plain" ||
               type == "application/octet-stream");
    if (picture) {
        std::string longer(reinterpret_cast<const char*>(data), size);
        longer.append(std::string(1, '\0') + "<html>\xff", 8);
        FUZZ_CHECK(SniffMimeTypeOfData(longer.data(), longer.size()) == type);
    }
    return 0;
}
