// Decoders of the bitmap file formats. Each gives none for bytes that are truncated, malformed
// or of a kind it does not read, and never reads outside the bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/ui/bitmap_record.h"

namespace platform {

bool LooksLikeBmp(std::string_view bytes);
std::shared_ptr<BitmapRecordC> DecodeBmp(std::string_view bytes);

bool LooksLikePng(std::string_view bytes);
std::shared_ptr<BitmapRecordC> DecodePng(std::string_view bytes);

// The image of the entry nearest `size` pixels wide, with alpha 0 where its mask hides it.
bool LooksLikeIco(std::string_view bytes);
std::shared_ptr<BitmapRecordC> DecodeIco(std::string_view bytes, int32_t size);

}  // namespace platform
