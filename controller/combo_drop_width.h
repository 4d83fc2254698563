// Widening a combo box's drop-down list to its widest entry.
#pragma once

#include "platform/base/window_handle.h"

namespace controller {

// Makes the dropped list as wide as the widest entry in the combo box's font, plus two edges and
// a vertical scroll bar, and as high as its entries (plus 4 pixels), at most `heightLimit`; the
// box keeps its place, width and Z order and is not activated.
void AdjustComboDropWidth(platform::WindowHandle combo, int heightLimit);

}  // namespace controller
