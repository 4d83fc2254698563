/*
 * Reads the pixel size from the first bytes of JPEG, GIF, PNG and BMP files. A HeaderReaderC
 * serves bytes first from a buffer the caller has, then from the file at the path, which is opened
 * once and positioned past the buffer's bytes. One walker per format reads that byte stream.
 * ReadPictureSizeOf picks the walker by format; the per-format Read…Size functions pass no buffer,
 * so the whole header comes from the file; ReadPictureSize picks one of those by extension.
 */
#include "engine/util/picture_size.h"

#include <strings.h>

#include <cstdio>
#include <string_view>

#include "engine/util/file_extension.h"

namespace engine {

namespace {

// Reads a picture file byte by byte from its start: first from the bytes at hand, then from the
// file, which is opened only when they run out. Closes the file when it goes.
class HeaderReaderC {
public:
    // With no bytes at hand the file is opened at once, so IsOpen can report a file that cannot be
    // opened before any byte is read.
    HeaderReaderC(std::string_view head, const char* path) : head_(head), path_(path) {
        if (head_.empty()) {
            OpenRest();
        }
    }
    ~HeaderReaderC() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    HeaderReaderC(const HeaderReaderC&) = delete;
    HeaderReaderC& operator=(const HeaderReaderC&) = delete;

    // False only when there are no bytes at hand and the file could not be opened.
    bool IsOpen() const { return !head_.empty() || file_ != nullptr; }

    bool ReadByte(uint8_t* byte) {
        if (offset_ < head_.size()) {
            *byte = static_cast<uint8_t>(head_[offset_++]);
            return true;
        }
        // Once the head is used up, the file is opened at the first need; restTried_ keeps a
        // failed open from being retried on every later byte.
        if (file_ == nullptr && !OpenRest()) {
            return false;
        }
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
        // Byte i goes to bits 8*i: the bytes 0x20 0x01 give 0x0120, which is 288.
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
        // Each byte shifts the earlier ones up: the bytes 0x01 0x20 give 0x0120, which is 288.
        for (uint32_t i = 0; i < bytes; ++i) {
            if (!ReadByte(&byte)) {
                return false;
            }
            *value = (*value << 8) | byte;
        }
        return true;
    }

private:
    // Opens the file behind the bytes at hand, once; false when it cannot be read there.
    bool OpenRest() {
        // Without a path, reading past the head fails. The file is read from the offset equal to
        // the head's length, so the head has to be the file's first bytes.
        if (restTried_ || path_ == nullptr) {
            return false;
        }
        restTried_ = true;
        file_ = std::fopen(path_, "rb");
        if (file_ != nullptr && std::fseek(file_, static_cast<long>(head_.size()), SEEK_SET) != 0) {
            std::fclose(file_);
            file_ = nullptr;
        }
        return file_ != nullptr;
    }

    const std::string_view head_;
    const char* const path_;
    size_t offset_ = 0;
    bool restTried_ = false;
    std::FILE* file_ = nullptr;
};

// Start-of-frame markers run from 0xC0 to 0xCF, less 0xC4 (Huffman tables), 0xC8 (reserved) and
// 0xCC (arithmetic conditioning), which share the range but carry no frame header.
bool IsStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool ReadGif(HeaderReaderC& reader, uint32_t* width, uint32_t* height) {
    static const uint8_t kSignature[] = {'G', 'I', 'F'};
    // After "GIF" come three version bytes, then the logical screen width and height, two bytes
    // each, low byte first.
    return reader.IsOpen() && reader.Expect(kSignature, 3) && reader.Skip(3) &&
           reader.ReadLittleEndian(2, width) && reader.ReadLittleEndian(2, height);
}

bool ReadPng(HeaderReaderC& reader, uint32_t* width, uint32_t* height) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 8 skipped bytes are the first chunk's length and type; that first chunk, IHDR, begins
    // with the width and then the height.
    return reader.IsOpen() && reader.Expect(kSignature, 8) && reader.Skip(8) &&
           reader.ReadBigEndian(4, width) && reader.ReadBigEndian(4, height);
}

bool ReadBmp(HeaderReaderC& reader, uint32_t* width, uint32_t* height) {
    static const uint8_t kSignature[] = {'B', 'M'};
    // After "BM", 16 bytes are skipped: the rest of the 14-byte file header and the 4-byte size of
    // the info header. The width is then read at offset 18 and the height at 22.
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

bool ReadJpeg(HeaderReaderC& reader, uint32_t* width, uint32_t* height) {
    static const uint8_t kStartOfImage[] = {0xFF, 0xD8};
    if (!reader.IsOpen() || !reader.Expect(kStartOfImage, 2)) {
        return false;
    }
    // Reads up to a 0xFF, skips any run of further 0xFF fill bytes, and takes the next byte as the
    // marker; other bytes between segments are passed over this way.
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
        // Any other segment is skipped by its length, which counts its own two bytes: a length of
        // 16 skips 14 more. A length under 2 ends the search with false.
        uint32_t length = 0;
        if (!reader.ReadBigEndian(2, &length) || length < 2 || !reader.Skip(length - 2)) {
            return false;
        }
    }
}

}  // namespace

bool ReadPictureSizeOf(PictureFormat format, std::string_view head, const char* path,
                       uint32_t* width, uint32_t* height) {
    // The reader lives only for this call, so a file it opened is closed before the result
    // returns.
    HeaderReaderC reader(head, path);
    switch (format) {
        case PictureFormat::kJpeg:
            return ReadJpeg(reader, width, height);
        case PictureFormat::kGif:
            return ReadGif(reader, width, height);
        case PictureFormat::kPng:
            return ReadPng(reader, width, height);
        case PictureFormat::kBmp:
            return ReadBmp(reader, width, height);
    }
    // A value outside the enumeration gives false.
    return false;
}

bool ReadJpegSize(const char* path, uint32_t* width, uint32_t* height) {
    return ReadPictureSizeOf(PictureFormat::kJpeg, {}, path, width, height);
}

bool ReadGifSize(const char* path, uint32_t* width, uint32_t* height) {
    return ReadPictureSizeOf(PictureFormat::kGif, {}, path, width, height);
}

bool ReadPngSize(const char* path, uint32_t* width, uint32_t* height) {
    return ReadPictureSizeOf(PictureFormat::kPng, {}, path, width, height);
}

bool ReadBmpSize(const char* path, uint32_t* width, uint32_t* height) {
    return ReadPictureSizeOf(PictureFormat::kBmp, {}, path, width, height);
}

bool ReadPictureSize(const char* path, uint32_t* width, uint32_t* height) {
    *width = 0;
    *height = 0;
    // Without an extension the size stays 0 by 0.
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

}  // namespace engine
