// The state of a toolbar control and the computation of its button rectangles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/toolbar.h"

namespace platform {

struct ToolbarButtonC {
    TbButtonC button;
    std::string ownText;  // set through TBIF_TEXT; used instead of the string index
    bool hasOwnText = false;
    uint16_t cx = 0;  // set through TBIF_SIZE; 0 to compute
    RectC rect;       // computed
};

struct ToolbarStateC {
    std::vector<ToolbarButtonC> buttons;
    std::vector<std::string> strings;
    ImageListHandle images = nullptr;
    ImageListHandle disabledImages = nullptr;
    SizeC bitmapSize{16, 15};
    SizeC explicitButtonSize;  // TB_SETBUTTONSIZE; 0 for none
    SizeC padding{7, 6};
    int32_t minButtonWidth = 0;  // TB_SETBUTTONWIDTH; 0 for no limit
    int32_t maxButtonWidth = 0;
    uint32_t extendedStyle = 0;
    FontHandle font = nullptr;
    WindowHandle notify = nullptr;  // TB_SETPARENT; none for the parent window
    WindowHandle tooltip = nullptr;
    bool ownsTooltip = false;
    int32_t hot = -1;
    int32_t pressed = -1;
    int32_t buttonHeight = 0;  // computed
};

// A button's text as shown or as its tooltip: its own text, or its string.
std::string ButtonText(const ToolbarStateC& state, const ToolbarButtonC& button);

// Whether the button shows its text beside or below its image.
bool ShowsText(const ToolbarStateC& state, uint32_t windowStyle, const ToolbarButtonC& button);

// Whether a press anywhere on the button (whole) or on its arrow part drops it down.
bool HasDropDownArrow(const ToolbarStateC& state, const ToolbarButtonC& button);

// The width of the arrow part of a drop-down button.
constexpr int32_t kDropDownArrowWidth = 14;

// Computes every button's rectangle and the row's height from the font, the bitmap size, the
// padding, the button size and widths and the styles.
void LayOutButtons(ToolbarStateC& state, uint32_t windowStyle);

// The size of a standard button (TB_GETBUTTONSIZE).
SizeC StandardButtonSize(const ToolbarStateC& state);

}  // namespace platform
