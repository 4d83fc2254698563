// The colours of this platform's display elements (GetSysColor): fixed values, the same on
// every machine, so that drawing can be compared in tests.
#pragma once

#include "platform/ui/brush.h"
#include "platform/ui/color.h"

namespace platform {

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;

// 0 (black) for an index the table does not hold.
ColorRef GetSysColor(int index);
// A stock brush of the colour; none for an index the table does not hold.
BrushHandle GetSysColorBrush(int index);

}  // namespace platform
