/*
 * Keeps bitmaps as shared records in a table of handles. Each way of making a bitmap (empty,
 * copied or decoded) produces a record that AddBitmap registers to get a handle. The other
 * functions find the record again by its handle. MakeBitmapRecord enforces the size limits, and
 * decoders rely on it for that. A null record anywhere becomes a null handle.
 */
#include "platform/ui/bitmap.h"

#include "platform/base/resources.h"
#include "platform/ui/bitmap_decoders.h"
#include "platform/ui/handle_table.h"

namespace platform {

namespace {

using BitmapTableC = HandleTableC<BitmapTag, BitmapRecordC>;

}  // namespace

std::shared_ptr<BitmapRecordC> MakeBitmapRecord(int32_t width, int32_t height) {
    // The product is taken in 64 bits, since 16384 × 16384 does not fit in int32_t. For example,
    // 4096 × 4096 = 2^24 pixels passes, while 4097 × 4096 is refused.
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        int64_t{width} * height > kMaxBitmapPixels) {
        return nullptr;
    }
    auto record = std::make_shared<BitmapRecordC>();
    record->width = width;
    record->height = height;
    // Zero is black with alpha 0, and hasAlpha stays false.
    record->pixels.assign(static_cast<size_t>(width) * height, 0);
    return record;
}

std::shared_ptr<BitmapRecordC> FindBitmap(BitmapHandle bitmap) {
    return BitmapTableC::Get().Find(bitmap);
}

BitmapHandle AddBitmap(std::shared_ptr<BitmapRecordC> record) {
    // A decoder's failure passes through as a null handle.
    return record == nullptr ? nullptr : BitmapTableC::Get().Add(std::move(record));
}

BitmapHandle CreateBitmap(int32_t width, int32_t height) {
    return AddBitmap(MakeBitmapRecord(width, height));
}

BitmapHandle LoadBitmap(ModuleHandle module, uint32_t id) {
    // Only when the module has no "BITMAP" resource of that number is "PNG" tried; an undecodable
    // BMP is not followed by a PNG attempt.
    if (auto bytes = FindResource(module, "BITMAP", id)) {
        return AddBitmap(DecodeBmp(*bytes));
    }
    if (auto bytes = FindResource(module, "PNG", id)) {
        return AddBitmap(DecodePng(*bytes));
    }
    return nullptr;
}

BitmapHandle LoadIcon(ModuleHandle module, uint32_t id, int32_t size) {
    auto bytes = FindResource(module, "ICON", id);
    return bytes ? AddBitmap(DecodeIco(*bytes, size)) : nullptr;
}

BitmapHandle DecodeBitmap(std::string_view bytes) {
    if (LooksLikeBmp(bytes)) {
        return AddBitmap(DecodeBmp(bytes));
    }
    if (LooksLikePng(bytes)) {
        return AddBitmap(DecodePng(bytes));
    }
    return nullptr;
}

BitmapHandle CopyBitmap(BitmapHandle bitmap) {
    auto record = FindBitmap(bitmap);
    // The record's copy constructor duplicates the pixel vector, so the copy and the original
    // change independently.
    return record == nullptr ? nullptr : AddBitmap(std::make_shared<BitmapRecordC>(*record));
}

bool DeleteBitmap(BitmapHandle bitmap) {
    // A caller still holding a shared_ptr from FindBitmap keeps that record alive after removal.
    return BitmapTableC::Get().Remove(bitmap);
}

SizeC GetBitmapSize(BitmapHandle bitmap) {
    auto record = FindBitmap(bitmap);
    return record == nullptr ? SizeC{} : SizeC{record->width, record->height};
}

std::vector<ColorRef> GetBitmapPixels(BitmapHandle bitmap) {
    auto record = FindBitmap(bitmap);
    std::vector<ColorRef> colors;
    if (record != nullptr) {
        colors.reserve(record->pixels.size());
        for (uint32_t pixel : record->pixels) {
            // The alpha byte is dropped, leaving 0x00BBGGRR.
            colors.push_back(pixel & 0x00FFFFFFu);
        }
    }
    return colors;
}

}  // namespace platform
