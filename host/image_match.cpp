/*
 * Compares images by drawing them. The bitmap is first placed alone in a one-image list of the
 * target list's icon size, with its transparent colour masked. That image and each image of the
 * target list are drawn transparently onto a fresh canvas, and the pixel vectors must match
 * exactly. The first matching index wins; -1 comes back when the list has no icon size or the
 * bitmap cannot be added.
 */
#include "host/image_match.h"

#include <vector>

#include "platform/ui/bitmap.h"
#include "platform/ui/device_context.h"

namespace host {

namespace {

// The pixels of one image of the list, drawn transparently on black.
std::vector<platform::ColorRef> DrawnPixels(platform::ImageListHandle list, int index, int width,
                                            int height) {
    const platform::BitmapHandle canvas = platform::CreateBitmap(width, height);
    const platform::DcHandle dc = platform::CreateCompatibleDC(nullptr);
    // The canvas's earlier bitmap is selected back before the DC is deleted, so the canvas is free
    // when its pixels are read.
    const platform::BitmapHandle before = platform::SelectBitmap(dc, canvas);
    platform::ImageListDraw(list, index, dc, 0, 0, platform::ILD_TRANSPARENT);
    platform::SelectBitmap(dc, before);
    platform::DeleteDC(dc);
    std::vector<platform::ColorRef> pixels = platform::GetBitmapPixels(canvas);
    platform::DeleteBitmap(canvas);
    return pixels;
}

}  // namespace

int FindEqualImage(platform::ImageListHandle list, platform::BitmapHandle bitmap,
                   platform::ColorRef transparent) {
    int width = 0;
    int height = 0;
    if (!platform::ImageListGetIconSize(list, &width, &height)) {
        return -1;
    }
    const platform::ImageListHandle alone =
        platform::ImageListCreate(width, height, platform::ILC_COLOR32 | platform::ILC_MASK, 1, 1);
    if (alone == nullptr || platform::ImageListAddMasked(alone, bitmap, transparent) < 0) {
        platform::ImageListDestroy(alone);
        return -1;
    }
    const std::vector<platform::ColorRef> wanted = DrawnPixels(alone, 0, width, height);
    platform::ImageListDestroy(alone);
    const int count = platform::ImageListGetImageCount(list);
    for (int index = 0; index < count; ++index) {
        // Each image of the list is drawn on its own new canvas and compared in full, including
        // size.
        if (DrawnPixels(list, index, width, height) == wanted) {
            return index;
        }
    }
    return -1;
}

}  // namespace host
