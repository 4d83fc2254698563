// Finding an image in an image list that looks exactly like a bitmap, so that a control whose
// image comes back does not grow the toolbar's lists.
#pragma once

#include "platform/ui/color.h"
#include "platform/ui/image_list.h"

namespace host {

// The index of the first image of `list` drawn with the same pixels as `bitmap` masked with
// `transparent`; -1 when none is.
int FindEqualImage(platform::ImageListHandle list, platform::BitmapHandle bitmap,
                   platform::ColorRef transparent);

}  // namespace host
