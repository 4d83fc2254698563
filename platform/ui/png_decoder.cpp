// PNG files through libpng's simplified reading interface, every kind widened to RGBA.
#include <png.h>

#include "platform/ui/bitmap_decoders.h"

namespace platform {

bool LooksLikePng(std::string_view bytes) {
    // The PNG signature is 8 bytes, so shorter input is rejected before png_sig_cmp reads it.
    return bytes.size() >= 8 &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

std::shared_ptr<BitmapRecordC> DecodePng(std::string_view bytes) {
    if (!LooksLikePng(bytes)) {
        return nullptr;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, filling in width, height and the file's own format.
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return nullptr;
    }
    auto bitmap =
        MakeBitmapRecord(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height));
    if (bitmap == nullptr) {
        png_image_free(&image);
        return nullptr;
    }
    // Alpha is judged from the file's format, taken before it is replaced by RGBA for the output.
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return nullptr;
    }
    for (size_t i = 0; i < bitmap->pixels.size(); ++i) {
        const png_byte* p = &rgba[i * 4];
        // Each pixel is four bytes R, G, B, A; alpha goes into the top byte above MakeRgb's value.
        bitmap->pixels[i] = MakeRgb(p[0], p[1], p[2]) | (static_cast<uint32_t>(p[3]) << 24);
    }
    bitmap->hasAlpha = hasAlpha;
    return bitmap;
}

}  // namespace platform
