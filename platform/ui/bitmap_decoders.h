// Decoders of the bitmap file formats. Each gives none for bytes that are truncated, malformed
// or of a kind it does not read, and never reads outside the bytes.
#pragma once

#include <memory>
#include <string_view>

#include "platform/ui/bitmap_record.h"

namespace platform {

bool LooksLikeBmp(std::string_view bytes);
std::shared_ptr<BitmapC> DecodeBmp(std::string_view bytes);

bool LooksLikePng(std::string_view bytes);
std::shared_ptr<BitmapC> DecodePng(std::string_view bytes);

}  // namespace platform
