/*
 * Checks the picture size readers against headers built byte by byte in memory. Small encoders
 * write 16- and 32-bit values in either byte order, and builders put together minimal GIF, PNG,
 * BMP and JPEG headers from them. Each case is written to its own file in a scratch folder and
 * passed by path to one format's reader, or to ReadPictureSize, which picks the reader by file
 * extension. Failing cases change or cut one field of an otherwise valid header. ReadPictureSizeOf
 * is checked for reading from bytes already in memory and going on to the file only when those run
 * out.
 */
#include "engine/util/picture_size.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

// Only the low 16 bits of v count. For 640 (0x280), Le16 gives the bytes 0x80, 0x02 and Be16 gives
// 0x02, 0x80.
std::string Le16(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string Be16(uint32_t v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}
// Made from two 16-bit halves, low half first for Le32 and high half first for Be32, so each call
// writes exactly four bytes.
std::string Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}
std::string Be32(uint32_t v) {
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}

std::string Gif(const char* version, uint32_t width, uint32_t height) {
    // Thirteen bytes in all: the GIF prefix, the three-character version, width and height
    // little-endian, then three zero bytes. A cut to 9 bytes ends one byte into the height.
    return std::string("GIF") + version + Le16(width) + Le16(height) + std::string(3, '\0');
}

std::string Png(uint32_t width, uint32_t height) {
    // The eight-byte PNG signature, then an IHDR chunk whose length of 13 counts the width, the
    // height and the five zero bytes after the chunk name. That is 29 bytes in all, with the
    // height at offsets 20 to 23, so a cut to 23 bytes drops its last byte.
    return std::string("\x89PNG\r\n\x1A\n", 8) + Be32(13) + "IHDR" + Be32(width) + Be32(height) +
           std::string(5, '\0');
}

std::string Bmp(uint32_t width, uint32_t height) {
    // Builds a 54-byte header with the width at offsets 18 to 21 and the height at 22 to 25, both
    // little-endian. A negative height is passed in its unsigned 32-bit form.
    return "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(40) + Le32(width) + Le32(height) +
           std::string(28, '\0');
}

// A marker segment: marker code, 16-bit length (counting itself) and body.
std::string Segment(uint8_t marker, const std::string& body) {
    // The 14-character body of kComment gives a length field of 16, and the whole segment is 18
    // bytes.
    return std::string("\xFF") + static_cast<char>(marker) + Be16(body.size() + 2) + body;
}

std::string Frame(uint8_t marker, uint32_t width, uint32_t height) {
    // Nine body bytes: one byte, then the height before the width, both big-endian, then four
    // fixed bytes. A whole frame segment is therefore 13 bytes.
    return Segment(marker, std::string("\x08", 1) + Be16(height) + Be16(width) +
                               std::string("\x01\x01\x11\x00", 4));
}

// Shared pieces that the JPEG cases join in different orders. kApp0 and kComment are 18 bytes
// each.
const std::string kStartOfImage("\xFF\xD8", 2);
const std::string kApp0 = Segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
const std::string kComment = Segment(0xFE, "made by a test");
const std::string kScan = Segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));

class PictureSizeTest : public testing::Test {
protected:
    // Writes the bytes under name in the scratch folder and returns the path that the readers are
    // given.
    std::string Write(const std::string& name, const std::string& bytes) {
        return scratch_.Write(name, bytes);
    }

    test_support::ScratchDirC scratch_;
};

using ReaderFn = bool (*)(const char*, uint32_t*, uint32_t*);

// The top-down BMP stores -480 as its height and must still give 480. The fill-bytes JPEG puts
// extra 0xFF bytes before markers, has a non-frame segment to skip, uses frame marker 0xC2 and has
// no scan after the frame.
TEST_F(PictureSizeTest, EachFormatGivesItsSize) {
    struct Case {
        const char* name;
        std::string bytes;
        ReaderFn reader;
    } cases[] = {
        {"87a.gif", Gif("87a", 640, 480), ReadGifSize},
        {"89a.gif", Gif("89a", 640, 480), ReadGifSize},
        {"a.png", Png(640, 480), ReadPngSize},
        {"a.bmp", Bmp(640, 480), ReadBmpSize},
        {"top-down.bmp", Bmp(640, static_cast<uint32_t>(-480)), ReadBmpSize},
        {"app-com.jpg", kStartOfImage + kApp0 + kComment + Frame(0xC0, 640, 480) + kScan,
         ReadJpegSize},
        {"fill-bytes.jpg",
         kStartOfImage + "\xFF\xFF" + kApp0 + "\xFF" + Segment(0xC4, "table") +
             Frame(0xC2, 640, 480),
         ReadJpegSize},
    };
    for (const Case& c : cases) {
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_TRUE(c.reader(Write(c.name, c.bytes).c_str(), &width, &height)) << c.name;
        EXPECT_EQ(640u, width) << c.name;
        EXPECT_EQ(480u, height) << c.name;
    }
}

// Each case breaks one thing: a wrong magic or signature byte, a header cut inside the height, a
// scan or end marker before the frame, a length of 1 that is below the two bytes the length field
// counts itself, or an 18-byte APP0 segment cut to 10 bytes.
TEST_F(PictureSizeTest, WrongOrShortHeadersFail) {
    // The frame is the last 13 bytes of this JPEG. Cutting 8 leaves only the marker, the length
    // and one body byte, so the size is missing.
    const std::string jpeg = kStartOfImage + kApp0 + Frame(0xC0, 640, 480);
    struct Case {
        const char* name;
        std::string bytes;
        ReaderFn reader;
    } cases[] = {
        {"not.gif", "GIT89a" + Le16(640) + Le16(480), ReadGifSize},
        {"short.gif", Gif("89a", 640, 480).substr(0, 9), ReadGifSize},
        {"not.png", "\x89PNG\r\n\x1A\r" + Png(640, 480).substr(8), ReadPngSize},
        {"short.png", Png(640, 480).substr(0, 23), ReadPngSize},
        {"not.bmp", "MB" + Bmp(640, 480).substr(2), ReadBmpSize},
        {"short.bmp", Bmp(640, 480).substr(0, 25), ReadBmpSize},
        {"not.jpg", "\xFF\xD9" + jpeg.substr(2), ReadJpegSize},
        {"scan-first.jpg", kStartOfImage + kApp0 + kScan + Frame(0xC0, 640, 480), ReadJpegSize},
        {"end-first.jpg", kStartOfImage + "\xFF\xD9" + Frame(0xC0, 640, 480), ReadJpegSize},
        {"bad-length.jpg", kStartOfImage + "\xFF\xE1" + Be16(1) + Frame(0xC0, 640, 480),
         ReadJpegSize},
        {"short-segment.jpg", kStartOfImage + kApp0.substr(0, 10), ReadJpegSize},
        {"short-frame.jpg", jpeg.substr(0, jpeg.size() - 8), ReadJpegSize},
        {"empty.jpg", "", ReadJpegSize},
    };
    // Counts the entries of /proc/self/fd, one for each open descriptor of this process, so a
    // reader that leaves a file open on any failure path changes the count.
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openFiles();
    for (const Case& c : cases) {
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_FALSE(c.reader(Write(c.name, c.bytes).c_str(), &width, &height)) << c.name;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    // A file that was never written must fail too, without leaving anything open.
    EXPECT_FALSE(ReadJpegSize(scratch_.File("missing.jpg").c_str(), &width, &height));
    EXPECT_EQ(before, openFiles());
}

TEST_F(PictureSizeTest, TheBytesAtHandComeFirstAndTheFileGivesTheRest) {
    // A frame after a long comment: beyond the first 1024 bytes.
    const std::string jpeg = kStartOfImage + kApp0 + Segment(0xFE, std::string(1500, 'c')) +
                             Frame(0xC0, 640, 480) + kScan;
    const std::string path = Write("far.jpg", jpeg);
    // The frame starts at offset 1524 (2 bytes for the start marker, 18 for APP0, 1504 for the
    // comment). The first 1024 bytes end inside the comment, so the reader must go on in the file.
    const std::string_view head(jpeg.data(), 1024);
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_TRUE(ReadPictureSizeOf(PictureFormat::kJpeg, head, path.c_str(), &width, &height));
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    EXPECT_FALSE(ReadPictureSizeOf(PictureFormat::kJpeg, head, nullptr, &width, &height))
        << "the bytes at hand alone end before the frame";
    // A file cut at 1100 bytes also ends inside the comment, so going on to the file still fails.
    EXPECT_FALSE(ReadPictureSizeOf(PictureFormat::kJpeg, head,
                                   Write("cut.jpg", jpeg.substr(0, 1100)).c_str(), &width,
                                   &height));

    // A header within the bytes at hand needs no file.
    const std::string missing = (scratch_.Path() / "never-written.png").string();
    width = height = 0;
    // The whole PNG header is in the bytes at hand, so the path that names no file is never
    // needed.
    EXPECT_TRUE(
        ReadPictureSizeOf(PictureFormat::kPng, Png(33, 44), missing.c_str(), &width, &height));
    EXPECT_EQ(width, 33u);
    EXPECT_EQ(height, 44u);
    EXPECT_TRUE(ReadPictureSizeOf(PictureFormat::kGif, Gif("89a", 5, 6), nullptr, &width, &height));
    EXPECT_EQ(width, 5u);
    // With no bytes at hand, the BMP reader goes straight to the file, and a missing file then
    // fails.
    EXPECT_TRUE(ReadPictureSizeOf(PictureFormat::kBmp, {}, Write("a.bmp", Bmp(7, 8)).c_str(),
                                  &width, &height));
    EXPECT_EQ(height, 8u);
    EXPECT_FALSE(ReadPictureSizeOf(PictureFormat::kBmp, {}, missing.c_str(), &width, &height));
}

TEST_F(PictureSizeTest, ExtensionChoosesTheReader) {
    const std::string jpeg = kStartOfImage + kComment + Frame(0xC0, 640, 480);
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
    } cases[] = {
        {"photo.JPG", jpeg, true},
        {"photo.jpeg", jpeg, true},
        {"photo.Gif", Gif("89a", 640, 480), true},
        {"photo.PNG", Png(640, 480), true},
        {"photo.bmp", Bmp(640, 480), true},
        {"png-named.jpg", Png(640, 480), false},
        {"photo.tif", jpeg, false},
        {"photo", jpeg, false},
    };
    // Extensions match in any case, and .jpeg counts as JPEG. Content that does not match its
    // extension, or an unknown or missing extension, fails.
    for (const Case& c : cases) {
        uint32_t width = 7;
        uint32_t height = 7;
        EXPECT_EQ(c.read, ReadPictureSize(Write(c.name, c.bytes).c_str(), &width, &height))
            << c.name;
        // Both outputs start at 7, so these checks show that a failed read sets both to 0.
        EXPECT_EQ(c.read ? 640u : 0u, width) << c.name;
        EXPECT_EQ(c.read ? 480u : 0u, height) << c.name;
    }
}

}  // namespace

}  // namespace engine
