/*
 * Keeps image lists in the process-wide handle table, each with one image size, a masked flag, a
 * background colour and a vector of images holding pixels and per-pixel hidden flags. Adding cuts
 * a bitmap found through FindBitmap into images laid side by side, each the list's width, and
 * takes hidden pixels from a mask bitmap, from the bitmap's alpha or from a key colour. Drawing
 * copies one image to a device context pixel by pixel, skipping hidden pixels or filling them.
 * Each call looks the record up again and holds its shared_ptr, so the record lives to the end of
 * the call even if the list is destroyed meanwhile.
 */
#include "platform/ui/image_list.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/bitmap_record.h"
#include "platform/ui/handle_table.h"

namespace platform {

struct ImageListRecordC {
    int32_t width = 0;
    int32_t height = 0;
    // Without ILC_MASK no pixel is ever marked hidden, whatever mask or key is given.
    bool masked = false;
    // CLR_NONE means hidden pixels are left undrawn unless ILD_MASK is asked for.
    ColorRef background = CLR_NONE;
    struct ImageC {
        std::vector<uint32_t> pixels;  // width x height, 0xAABBGGRR
        std::vector<bool> hidden;      // the mask: true where nothing is drawn
    };
    std::vector<ImageC> images;
};

namespace {

using ImageListTableC = HandleTableC<ImageListTag, ImageListRecordC>;

// Masks the colour bits of a 0xAABBGGRR pixel, so alpha takes no part in colour tests.
constexpr uint32_t kWhite = 0x00FFFFFFu;

// How many images the bitmap holds for the list; 0 when its size does not fit.
int32_t ImagesIn(const ImageListRecordC& list, const BitmapRecordC& bitmap) {
    // The bitmap width must be an exact multiple of the image width. For a 16x16 list, a 48x16
    // bitmap gives 3 images and a 50x16 bitmap gives 0. Taller bitmaps pass, and only rows 0 to
    // height-1 are read. ImageListCreate keeps list.width at 1 or more, so the division is
    // defined.
    if (bitmap.width % list.width != 0 || bitmap.height < list.height) {
        return 0;
    }
    return bitmap.width / list.width;
}

// The images of a bitmap, with masks from `isHidden` (x, y in the bitmap).
template <typename IsHidden>
std::vector<ImageListRecordC::ImageC> Cut(const ImageListRecordC& list, const BitmapRecordC& bitmap,
                                          int32_t count, IsHidden isHidden, bool blackenHidden) {
    // Image i takes bitmap columns i*width to i*width+width-1.
    std::vector<ImageListRecordC::ImageC> images(count);
    for (int32_t i = 0; i < count; ++i) {
        ImageListRecordC::ImageC& image = images[i];
        image.pixels.resize(static_cast<size_t>(list.width) * list.height);
        image.hidden.resize(image.pixels.size());
        for (int32_t y = 0; y < list.height; ++y) {
            for (int32_t x = 0; x < list.width; ++x) {
                const int32_t bx = i * list.width + x;
                const size_t at = static_cast<size_t>(y) * list.width + x;
                // An unmasked list never hides a pixel, so isHidden is not even called for it.
                const bool hidden = list.masked && isHidden(bx, y);
                image.hidden[at] = hidden;
                // With blackenHidden the stored pixel is 0, so ILD_NORMAL draws of a key-colour
                // image lose the key colour. Otherwise the original pixel is kept.
                image.pixels[at] = hidden && blackenHidden ? 0 : bitmap.At(bx, y);
            }
        }
    }
    return images;
}

// The images of `bitmap` with the mask bitmap (white = hidden) or the bitmap's own alpha.
std::vector<ImageListRecordC::ImageC> CutWithMask(const ImageListRecordC& list,
                                                  const BitmapRecordC& bitmap,
                                                  BitmapHandle maskHandle, int32_t count) {
    // The mask must match the bitmap's size exactly. Any mismatch yields no images, and Append
    // then returns -1 with nothing added. A mask pixel whose colour bits are all white hides the
    // pixel.
    if (maskHandle != nullptr) {
        auto mask = FindBitmap(maskHandle);
        if (mask == nullptr || mask->width != bitmap.width || mask->height != bitmap.height) {
            return {};
        }
        return Cut(
            list, bitmap, count,
            [&](int32_t x, int32_t y) { return (mask->At(x, y) & kWhite) == kWhite; }, false);
    }
    // Without a mask, a pixel is hidden only when the bitmap carries alpha and that pixel's alpha
    // is 0. Otherwise nothing is hidden.
    return Cut(
        list, bitmap, count,
        [&](int32_t x, int32_t y) { return bitmap.hasAlpha && (bitmap.At(x, y) >> 24) == 0; },
        false);
}

// Gives the index of the first image added. An empty vector adds nothing and gives -1.
int32_t Append(ImageListRecordC& list, std::vector<ImageListRecordC::ImageC> images) {
    if (images.empty()) {
        return -1;
    }
    const auto first = static_cast<int32_t>(list.images.size());
    for (auto& image : images) {
        list.images.push_back(std::move(image));
    }
    return first;
}

}  // namespace

// Rejects sizes outside the bitmap limits. The last two arguments are ignored.
ImageListHandle ImageListCreate(int32_t width, int32_t height, uint32_t flags, int32_t, int32_t) {
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        int64_t{width} * height > kMaxBitmapPixels) {
        return nullptr;
    }
    auto list = std::make_shared<ImageListRecordC>();
    list->width = width;
    list->height = height;
    list->masked = (flags & ILC_MASK) != 0;
    return ImageListTableC::Get().Add(std::move(list));
}

// Callers already holding the record keep using it until they finish.
bool ImageListDestroy(ImageListHandle list) {
    return ImageListTableC::Get().Remove(list);
}

int32_t ImageListAdd(ImageListHandle handle, BitmapHandle bitmapHandle, BitmapHandle mask) {
    auto list = ImageListTableC::Get().Find(handle);
    auto bitmap = FindBitmap(bitmapHandle);
    if (list == nullptr || bitmap == nullptr) {
        return -1;
    }
    const int32_t count = ImagesIn(*list, *bitmap);
    return count == 0 ? -1 : Append(*list, CutWithMask(*list, *bitmap, mask, count));
}

int32_t ImageListAddMasked(ImageListHandle handle, BitmapHandle bitmapHandle, ColorRef maskColor) {
    auto list = ImageListTableC::Get().Find(handle);
    auto bitmap = FindBitmap(bitmapHandle);
    if (list == nullptr || bitmap == nullptr) {
        return -1;
    }
    const int32_t count = ImagesIn(*list, *bitmap);
    if (count == 0) {
        return -1;
    }
    // Only the colour bits are compared with the key. With key 0x00FF00FF, every pixel whose
    // colour is exactly that value is hidden, whatever its alpha.
    const uint32_t key = maskColor & kWhite;
    return Append(
        *list, Cut(
                   *list, *bitmap, count,
                   [&](int32_t x, int32_t y) { return (bitmap->At(x, y) & kWhite) == key; }, true));
}

bool ImageListReplace(ImageListHandle handle, int32_t index, BitmapHandle bitmapHandle,
                      BitmapHandle mask) {
    auto list = ImageListTableC::Get().Find(handle);
    auto bitmap = FindBitmap(bitmapHandle);
    // The index must name an existing image, and the bitmap must fit at least one image. Only its
    // first image, at columns 0 to width-1, replaces the old one.
    if (list == nullptr || bitmap == nullptr || index < 0 ||
        index >= static_cast<int32_t>(list->images.size()) || ImagesIn(*list, *bitmap) == 0) {
        return false;
    }
    auto images = CutWithMask(*list, *bitmap, mask, 1);
    if (images.empty()) {
        return false;
    }
    list->images[index] = std::move(images.front());
    return true;
}

bool ImageListRemove(ImageListHandle handle, int32_t index) {
    auto list = ImageListTableC::Get().Find(handle);
    if (list == nullptr) {
        return false;
    }
    // Index -1 empties the list.
    if (index == -1) {
        list->images.clear();
        return true;
    }
    if (index < 0 || index >= static_cast<int32_t>(list->images.size())) {
        return false;
    }
    list->images.erase(list->images.begin() + index);
    return true;
}

int32_t ImageListGetImageCount(ImageListHandle handle) {
    auto list = ImageListTableC::Get().Find(handle);
    return list == nullptr ? -1 : static_cast<int32_t>(list->images.size());
}

bool ImageListGetIconSize(ImageListHandle handle, int32_t* width, int32_t* height) {
    auto list = ImageListTableC::Get().Find(handle);
    if (list == nullptr || width == nullptr || height == nullptr) {
        return false;
    }
    *width = list->width;
    *height = list->height;
    return true;
}

ColorRef ImageListSetBkColor(ImageListHandle handle, ColorRef color) {
    auto list = ImageListTableC::Get().Find(handle);
    if (list == nullptr) {
        return CLR_NONE;
    }
    // Gives the previous background colour.
    return std::exchange(list->background, color);
}

bool ImageListDraw(ImageListHandle handle, int32_t index, DcHandle dc, int32_t x, int32_t y,
                   uint32_t style) {
    auto list = ImageListTableC::Get().Find(handle);
    if (list == nullptr || index < 0 || index >= static_cast<int32_t>(list->images.size()) ||
        GetPixel(dc, 0, 0) == CLR_INVALID) {
        return false;
    }
    const ImageListRecordC::ImageC& image = list->images[index];
    for (int32_t row = 0; row < list->height; ++row) {
        for (int32_t column = 0; column < list->width; ++column) {
            const size_t at = static_cast<size_t>(row) * list->width + column;
            const bool hidden = image.hidden[at];
            ColorRef color = image.pixels[at] & kWhite;
            // ILD_MASK draws the mask itself: white where hidden, black elsewhere.
            if ((style & ILD_MASK) != 0) {
                color = hidden ? kWhite : 0;
            } else if (hidden) {
                // Hidden pixels are skipped with ILD_TRANSPARENT or when no background is set.
                // Otherwise they are painted in the background colour. The image lands at
                // x+column, y+row without clipping.
                if ((style & ILD_TRANSPARENT) != 0 || list->background == CLR_NONE) {
                    continue;
                }
                color = list->background;
            }
            SetPixel(dc, x + column, y + row, color);
        }
    }
    return true;
}

}  // namespace platform
