// The width and height of a picture file, read from its header without decoding the picture.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Each reader gives true with the picture's size in pixels, or false when the file cannot be
// opened, ends early or does not have the format's header (`width` or `height` may then hold a
// value already read). Only the header is read.
bool ReadJpegSize(const char* path, uint32_t* width, uint32_t* height);
bool ReadGifSize(const char* path, uint32_t* width, uint32_t* height);
bool ReadPngSize(const char* path, uint32_t* width, uint32_t* height);
bool ReadBmpSize(const char* path, uint32_t* width, uint32_t* height);

enum class PictureFormat { kJpeg, kGif, kPng, kBmp };

// The reader of the format over the file at `path` whose first bytes are at hand in `head`: the
// file is opened only when the header goes on beyond them. Without a path, `head` is the whole
// file.
bool ReadPictureSizeOf(PictureFormat format, std::string_view head, const char* path,
                       uint32_t* width, uint32_t* height);

// Sets both to 0, then chooses the reader by the path's extension without regard to case: "jpg"
// or "jpeg", "gif", "png", "bmp". Any other extension, or none, gives false; the content is not
// looked at to choose.
bool ReadPictureSize(const char* path, uint32_t* width, uint32_t* height);

}  // namespace engine
