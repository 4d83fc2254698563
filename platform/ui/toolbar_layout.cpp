/*
 * Lays the toolbar's buttons out in one row. LayOutButtons first checks whether any visible button
 * shows text and derives one shared row height from the font's metrics, the bitmap height, the
 * padding and any explicit button size. It then walks the buttons from left to right and gives
 * each one a width from ButtonWidth. ButtonWidth combines the bitmap width, the measured text, the
 * padding, the standard button width, a drop-down arrow and the min and max limits. ButtonText and
 * ShowsText serve both this measurement and the callers that draw the text or show it as a
 * tooltip.
 */
#include "platform/ui/toolbar_layout.h"

#include <algorithm>
#include <string>

#include "platform/ui/text_metrics.h"

namespace platform {

namespace {

// Between the image and the text of a list-style button.
constexpr int32_t kListGap = 4;
// Used for a separator that has neither a TBIF_SIZE width nor a positive `bitmap` value.
constexpr int32_t kDefaultSeparatorWidth = 8;

bool IsSeparator(const ToolbarButtonC& button) {
    return (button.button.style & BTNS_SEP) != 0;
}

bool HasImage(const ToolbarButtonC& button) {
    return button.button.bitmap >= 0;
}

int32_t ButtonWidth(const ToolbarStateC& state, uint32_t windowStyle,
                    const ToolbarButtonC& button) {
    if (IsSeparator(button)) {
        if (button.cx != 0) {
            return button.cx;
        }
        // For a separator, `bitmap` carries its width. For example, bitmap 12 gives 12, while 0 or
        // a negative value gives 8.
        return button.button.bitmap > 0 ? button.button.bitmap : kDefaultSeparatorWidth;
    }
    // A width set through TBIF_SIZE returns early, so it also skips the arrow width and the min
    // and max limits below.
    if (button.cx != 0) {
        return button.cx;
    }
    const bool image = HasImage(button);
    const bool text = ShowsText(state, windowStyle, button);
    SizeC extent;
    if (text) {
        const std::string shown = ButtonText(state, button);
        // The text is measured as StripKeyPrefixes returns it, unless BTNS_NOPREFIX asks for the
        // raw text. The extent stays zero when no text is shown.
        GetTextExtent(state.font,
                      (button.button.style & BTNS_NOPREFIX) != 0 ? shown : StripKeyPrefixes(shown),
                      &extent);
    }
    int32_t content = state.padding.cx;
    // Take bitmap width 16, padding 7 and a text 30 wide. List style puts them side by side: 7 +
    // 16 + 4 + 30 = 57. Otherwise they are stacked, giving 7 + max(16, 30) = 37.
    if ((windowStyle & TBSTYLE_LIST) != 0) {
        content +=
            (image ? state.bitmapSize.cx : 0) + (text ? (image ? kListGap : 0) + extent.cx : 0);
    } else {
        content += std::max(image ? state.bitmapSize.cx : 0, text ? extent.cx : 0);
    }
    // Only BTNS_AUTOSIZE buttons may be narrower than the standard width. With the default sizes
    // the standard width is max(0, 16 + 7) = 23, so a content width of 20 becomes 23.
    int32_t width = (button.button.style & BTNS_AUTOSIZE) != 0
                        ? content
                        : std::max(StandardButtonSize(state).cx, content);
    // The arrow is added after the standard-width floor. A content width of 20 with an arrow
    // therefore becomes 23 + 14 = 37.
    if (HasDropDownArrow(state, button)) {
        width += kDropDownArrowWidth;
    }
    // The minimum is applied before the maximum, so when the minimum exceeds the maximum, the
    // maximum wins.
    if (state.minButtonWidth > 0) {
        width = std::max(width, state.minButtonWidth);
    }
    if (state.maxButtonWidth > 0) {
        width = std::min(width, state.maxButtonWidth);
    }
    return width;
}

}  // namespace

// Text set through TBIF_TEXT takes precedence over the string index. An index of -1 or one beyond
// the string list yields an empty string.
std::string ButtonText(const ToolbarStateC& state, const ToolbarButtonC& button) {
    if (button.hasOwnText) {
        return button.ownText;
    }
    const intptr_t index = button.button.string;
    if (index >= 0 && index < static_cast<intptr_t>(state.strings.size())) {
        return state.strings[index];
    }
    return {};
}

// The window style is not consulted. With TBSTYLE_EX_MIXEDBUTTONS only buttons styled
// BTNS_SHOWTEXT show their text; without it every button with non-empty text does.
bool ShowsText(const ToolbarStateC& state, uint32_t, const ToolbarButtonC& button) {
    if (IsSeparator(button) || ButtonText(state, button).empty()) {
        return false;
    }
    return (state.extendedStyle & TBSTYLE_EX_MIXEDBUTTONS) == 0 ||
           (button.button.style & BTNS_SHOWTEXT) != 0;
}

// BTNS_WHOLEDROPDOWN always draws the arrow. A plain BTNS_DROPDOWN draws it only when
// TBSTYLE_EX_DRAWDDARROWS is set.
bool HasDropDownArrow(const ToolbarStateC& state, const ToolbarButtonC& button) {
    const uint8_t style = button.button.style;
    return (style & BTNS_WHOLEDROPDOWN) != 0 ||
           ((style & BTNS_DROPDOWN) != 0 && (state.extendedStyle & TBSTYLE_EX_DRAWDDARROWS) != 0);
}

// The height comes from buttonHeight, which only LayOutButtons sets. It reads 0 until the first
// layout.
SizeC StandardButtonSize(const ToolbarStateC& state) {
    return {std::max(state.explicitButtonSize.cx, state.bitmapSize.cx + state.padding.cx),
            state.buttonHeight};
}

void LayOutButtons(ToolbarStateC& state, uint32_t windowStyle) {
    // Only visible buttons count. A single button showing text gives the whole row its text
    // height.
    bool anyText = false;
    for (const ToolbarButtonC& button : state.buttons) {
        anyText = anyText || ((button.button.state & TBSTATE_HIDDEN) == 0 &&
                              ShowsText(state, windowStyle, button));
    }
    TextMetricC metrics;
    GetFontTextMetrics(state.font, &metrics);
    // Example, with bitmap height 15, font height 16 and padding 6. List style gives max(15, 16) +
    // 6 = 22. Other styles give 15 + 16 + 6 = 37. A larger explicit height from TB_SETBUTTONSIZE
    // overrides either result.
    const int32_t textHeight = anyText ? metrics.height : 0;
    const int32_t content = (windowStyle & TBSTYLE_LIST) != 0
                                ? std::max(state.bitmapSize.cy, textHeight)
                                : state.bitmapSize.cy + textHeight;
    state.buttonHeight = std::max(state.explicitButtonSize.cy, content + state.padding.cy);
    int32_t x = 0;
    for (ToolbarButtonC& button : state.buttons) {
        // A hidden button keeps a zero-width rectangle at the current x and does not advance x, so
        // it takes no room.
        if ((button.button.state & TBSTATE_HIDDEN) != 0) {
            button.rect = {x, 0, x, 0};
            continue;
        }
        const int32_t width = ButtonWidth(state, windowStyle, button);
        // Every button sits at top 0 with the shared height. x only grows, so this layout does not
        // wrap.
        button.rect = {x, 0, x + width, state.buttonHeight};
        x += width;
    }
}

}  // namespace platform
