/*
 * Sizes a combo box's drop-down. The width comes from measuring every entry's text in the box's
 * font, and the list's height is set by resizing the combo window itself.
 */
#include "controller/combo_drop_width.h"

#include <algorithm>
#include <string>

#include "platform/base/messages.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/font.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_geometry.h"

namespace controller {

void AdjustComboDropWidth(platform::WindowHandle combo, int heightLimit) {
    platform::ComboBoxC box(combo);
    // A combo box that reports no font of its own is measured with the default GUI font.
    auto font = reinterpret_cast<platform::FontHandle>(
        platform::SendMessage(combo, platform::WM_GETFONT, 0, 0));
    if (font == nullptr) {
        font = platform::GetDefaultGuiFont();
    }
    int widest = 0;
    int itemsHeight = 0;
    const int count = box.GetCount();
    for (int i = 0; i < count; ++i) {
        std::string text;
        platform::SizeC size;
        // An entry whose text cannot be read or measured adds nothing to the width, but its height
        // still counts.
        if (box.GetLBText(i, &text) >= 0 && platform::GetTextExtent(font, text, &size)) {
            widest = std::max(widest, size.cx);
        }
        itemsHeight += std::max(0, box.GetItemHeight(i));
    }
    box.SetDroppedWidth(widest + 2 * platform::GetSystemMetrics(platform::SM_CXEDGE) +
                        platform::GetSystemMetrics(platform::SM_CXVSCROLL));
    const platform::RectC client = platform::GetClientRect(combo);
    // The window's height includes its dropped list; with a client height of 21 and ten entries of
    // 16 pixels, the height becomes 21 + 164; with twenty entries, 324 is capped at the limit.
    platform::SetWindowPos(
        combo, nullptr, 0, 0, client.Width(),
        client.Height() + std::min(heightLimit, itemsHeight + 4),
        platform::SWP_NOMOVE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

}  // namespace controller
