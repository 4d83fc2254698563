// The tooltip control "tooltips_class32": tools, each a window and an id with a rectangle and a
// text, or a text the tool's window gives when asked (TTN_GETDISPINFO).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/window.h"

namespace platform {

intptr_t TooltipProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

constexpr char kTooltipClass[] = "tooltips_class32";

constexpr uint32_t TTS_ALWAYSTIP = 0x01;
constexpr uint32_t TTS_NOPREFIX = 0x02;

constexpr uint32_t TTF_IDISHWND = 0x0001;
constexpr uint32_t TTF_CENTERTIP = 0x0002;
constexpr uint32_t TTF_SUBCLASS = 0x0010;

// A tool. The tool is known by its window and id; `textCallback` asks the tool's window for the
// text each time it is read (TTN_GETDISPINFO) instead of keeping `text`.
struct ToolInfoC {
    uint32_t flags = 0;
    WindowHandle window = nullptr;
    uintptr_t id = 0;
    RectC rect;
    std::string text;
    bool textCallback = false;
    intptr_t param = 0;
};

// wParam: true to activate, false to deactivate.
constexpr uint32_t TTM_ACTIVATE = 0x0401;
// lParam: ToolInfoC*; true when added (false when the window and id are taken).
constexpr uint32_t TTM_ADDTOOL = 0x0432;
// lParam: ToolInfoC* naming the tool by window and id.
constexpr uint32_t TTM_DELTOOL = 0x0433;
// lParam: ToolInfoC* with the new rectangle.
constexpr uint32_t TTM_NEWTOOLRECT = 0x0434;
// lParam: ToolInfoC* naming the tool, filled in; true when found.
constexpr uint32_t TTM_GETTOOLINFO = 0x0435;
// lParam: ToolInfoC* naming the tool with its new text; the text is kept, no callback any more.
constexpr uint32_t TTM_UPDATETIPTEXT = 0x0439;
// lParam: ToolInfoC* naming the tool; its text is set to the text the tip shows (asked of the
// tool's window for a callback tool). True when found.
constexpr uint32_t TTM_GETTEXT = 0x0438;
constexpr uint32_t TTM_GETTOOLCOUNT = 0x040D;
// wParam: the index; lParam: ToolInfoC* filled in; true when there is such a tool.
constexpr uint32_t TTM_ENUMTOOLS = 0x043A;

constexpr uint32_t TTN_FIRST = static_cast<uint32_t>(-520);
// Sent to the tool's window when a callback text is read. lParam: NmTtDispInfoC*, hdr.idFrom
// is the tool's id; the window puts the text into `text`.
constexpr uint32_t TTN_GETDISPINFO = static_cast<uint32_t>(-530);

struct NmTtDispInfoC {
    NotifyHeaderC hdr;
    std::string text;
    uint32_t flags = 0;
    intptr_t param = 0;
};

}  // namespace platform
