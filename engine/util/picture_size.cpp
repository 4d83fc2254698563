#include "engine/util/picture_size.h"

#include <strings.h>

#include <cstdio>

#include "engine/util/file_extension.h"

namespace {

// Reads a file byte by byte from its start; closes it when it goes.
class HeaderReaderC {
public:
    explicit HeaderReaderC(const char* path) : file_(std::fopen(path, "rb")) {}
    ~HeaderReaderC() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    HeaderReaderC(const HeaderReaderC&) = delete;
    HeaderReaderC& operator=(const HeaderReaderC&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

    bool ReadByte(uint8_t* byte) {
        int c = std::fgetc(file_);
        if (c == EOF) {
            return false;
        }
        *byte = static_cast<uint8_t>(c);
        return true;
    }

    bool Skip(uint32_t count) {
        uint8_t ignored;
        for (uint32_t i = 0; i < count; ++i) {
            if (!ReadByte(&ignored)) {
                return false;
            }
        }
        return true;
    }

    // True when the next bytes are exactly `expected`.
    bool Expect(const uint8_t* expected, uint32_t count) {
        uint8_t byte;
        for (uint32_t i = 0; i < count; ++i) {
            if (!ReadByte(&byte) || byte != expected[i]) {
                return false;
            }
        }
        return true;
    }

    bool ReadLittleEndian(uint32_t bytes, uint32_t* value) {
        *value = 0;
        uint8_t byte;
        for (uint32_t i = 0; i < bytes; ++i) {
            if (!ReadByte(&byte)) {
                return false;
            }
            *value |= static_cast<uint32_t>(byte) << (8 * i);
        }
        return true;
    }

    bool ReadBigEndian(uint32_t bytes, uint32_t* value) {
        *value = 0;
        uint8_t byte;
        for (uint32_t i = 0; i < bytes; ++i) {
            if (!ReadByte(&byte)) {
                return false;
            }
            *value = (*value << 8) | byte;
        }
        return true;
    }

private:
    std::FILE* file_;
};

bool IsStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

bool ReadGifSize(const char* path, uint32_t* width, uint32_t* height) {
    static const uint8_t kSignature[] = {'G', 'I', 'F'};
    HeaderReaderC reader(path);
    return reader.IsOpen() && reader.Expect(kSignature, 3) && reader.Skip(3) &&
           reader.ReadLittleEndian(2, width) && reader.ReadLittleEndian(2, height);
}

bool ReadPngSize(const char* path, uint32_t* width, uint32_t* height) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    HeaderReaderC reader(path);
    return reader.IsOpen() && reader.Expect(kSignature, 8) && reader.Skip(8) &&
           reader.ReadBigEndian(4, width) && reader.ReadBigEndian(4, height);
}

bool ReadBmpSize(const char* path, uint32_t* width, uint32_t* height) {
    static const uint8_t kSignature[] = {'B', 'M'};
    HeaderReaderC reader(path);
    if (!reader.IsOpen() || !reader.Expect(kSignature, 2) || !reader.Skip(16) ||
        !reader.ReadLittleEndian(4, width) || !reader.ReadLittleEndian(4, height)) {
        return false;
    }
    // A top-down bitmap stores its height negated.
    if (static_cast<int32_t>(*height) < 0) {
        *height = 0u - *height;
    }
    return true;
}

bool ReadJpegSize(const char* path, uint32_t* width, uint32_t* height) {
    static const uint8_t kStartOfImage[] = {0xFF, 0xD8};
    HeaderReaderC reader(path);
    if (!reader.IsOpen() || !reader.Expect(kStartOfImage, 2)) {
        return false;
    }
    while (true) {
        uint8_t marker = 0;
        do {
            if (!reader.ReadByte(&marker)) {
                return false;
            }
        } while (marker != 0xFF);
        while (marker == 0xFF) {
            if (!reader.ReadByte(&marker)) {
                return false;
            }
        }
        if (IsStartOfFrame(marker)) {
            // Segment length and sample precision come before the height and the width.
            return reader.Skip(3) && reader.ReadBigEndian(2, height) &&
                   reader.ReadBigEndian(2, width);
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return false;  // end of image or start of scan before any frame
        }
        uint32_t length = 0;
        if (!reader.ReadBigEndian(2, &length) || length < 2 || !reader.Skip(length - 2)) {
            return false;
        }
    }
}

bool ReadPictureSize(const char* path, uint32_t* width, uint32_t* height) {
    *width = 0;
    *height = 0;
    const char* extension = GetFileExtension(path);
    if (extension == nullptr) {
        return false;
    }
    if (strcasecmp(extension, "jpg") == 0 || strcasecmp(extension, "jpeg") == 0) {
        return ReadJpegSize(path, width, height);
    }
    if (strcasecmp(extension, "gif") == 0) {
        return ReadGifSize(path, width, height);
    }
    if (strcasecmp(extension, "png") == 0) {
        return ReadPngSize(path, width, height);
    }
    if (strcasecmp(extension, "bmp") == 0) {
        return ReadBmpSize(path, width, height);
    }
    return false;
}
