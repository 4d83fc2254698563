// The rebar control "ReBarWindow32": bands in rows, each with a child window placed after its
// header (gripper and title), styles including a break before the band and a chevron when the
// child gets less than its ideal width, and band information by index or by child window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/common_control_styles.h"
#include "platform/ui/window.h"

namespace platform {

intptr_t RebarProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

constexpr char kRebarClass[] = "ReBarWindow32";

// Rebar styles.
constexpr uint32_t RBS_TOOLTIPS = 0x0100;
constexpr uint32_t RBS_VARHEIGHT = 0x0200;
constexpr uint32_t RBS_BANDBORDERS = 0x0400;
constexpr uint32_t RBS_FIXEDORDER = 0x0800;
constexpr uint32_t RBS_AUTOSIZE = 0x2000;

// Band styles.
constexpr uint32_t RBBS_BREAK = 0x0001;
constexpr uint32_t RBBS_FIXEDSIZE = 0x0002;
constexpr uint32_t RBBS_CHILDEDGE = 0x0004;
constexpr uint32_t RBBS_HIDDEN = 0x0008;
constexpr uint32_t RBBS_NOVERT = 0x0010;
constexpr uint32_t RBBS_FIXEDBMP = 0x0020;
constexpr uint32_t RBBS_VARIABLEHEIGHT = 0x0040;
constexpr uint32_t RBBS_GRIPPERALWAYS = 0x0080;
constexpr uint32_t RBBS_NOGRIPPER = 0x0100;
constexpr uint32_t RBBS_USECHEVRON = 0x0200;
constexpr uint32_t RBBS_HIDETITLE = 0x0400;
constexpr uint32_t RBBS_TOPALIGN = 0x0800;

// The members of RebarBandInfoC that a message reads or writes.
constexpr uint32_t RBBIM_STYLE = 0x0001;
constexpr uint32_t RBBIM_COLORS = 0x0002;
constexpr uint32_t RBBIM_TEXT = 0x0004;
constexpr uint32_t RBBIM_IMAGE = 0x0008;
constexpr uint32_t RBBIM_CHILD = 0x0010;
constexpr uint32_t RBBIM_CHILDSIZE = 0x0020;
constexpr uint32_t RBBIM_SIZE = 0x0040;
constexpr uint32_t RBBIM_BACKGROUND = 0x0080;
constexpr uint32_t RBBIM_ID = 0x0100;
constexpr uint32_t RBBIM_IDEALSIZE = 0x0200;
constexpr uint32_t RBBIM_LPARAM = 0x0400;
constexpr uint32_t RBBIM_HEADERSIZE = 0x0800;

// A band (REBARBANDINFO). `cx` is the band's width as asked for; read back it is the width the
// layout gave it. Without RBBIM_HEADERSIZE the header is the gripper and the title.
struct RebarBandInfoC {
    uint32_t mask = 0;
    uint32_t style = 0;
    ColorRef foreground = CLR_DEFAULT;
    ColorRef background = CLR_DEFAULT;
    std::string text;
    int32_t image = -1;
    WindowHandle child = nullptr;
    uint32_t cxMinChild = 0;
    uint32_t cyMinChild = 0;
    uint32_t cx = 0;
    uint32_t id = 0;
    uint32_t cxIdeal = 0;
    intptr_t param = 0;
    uint32_t cxHeader = 0;
};

constexpr uint32_t RB_DELETEBAND = 0x0402;      // index -> bool
constexpr uint32_t RB_SETPARENT = 0x0407;       // window -> the one before
constexpr uint32_t RB_GETRECT = 0x0409;         // index, RectC* -> bool
constexpr uint32_t RB_INSERTBAND = 0x040A;      // index (-1 at the end), RebarBandInfoC* -> bool
constexpr uint32_t RB_SETBANDINFO = 0x040B;     // index, RebarBandInfoC* -> bool
constexpr uint32_t RB_GETBANDCOUNT = 0x040C;    // -> count
constexpr uint32_t RB_GETROWCOUNT = 0x040D;     // -> rows
constexpr uint32_t RB_GETROWHEIGHT = 0x040E;    // index -> height of the band's row
constexpr uint32_t RB_IDTOINDEX = 0x0410;       // id -> index, -1
constexpr uint32_t RB_GETBARHEIGHT = 0x041B;    // -> height
constexpr uint32_t RB_GETBANDINFO = 0x041C;     // index, RebarBandInfoC* -> bool
constexpr uint32_t RB_MINIMIZEBAND = 0x041E;    // index
constexpr uint32_t RB_MAXIMIZEBAND = 0x041F;    // index, use ideal width
constexpr uint32_t RB_GETBANDBORDERS = 0x0422;  // index, RectC* (the header's width in left)
constexpr uint32_t RB_SHOWBAND = 0x0423;        // index, show -> bool
constexpr uint32_t RB_MOVEBAND = 0x0427;        // from, to -> bool
constexpr uint32_t RB_PUSHCHEVRON = 0x042B;     // index, application value

constexpr uint32_t RBN_FIRST = static_cast<uint32_t>(-831);
constexpr uint32_t RBN_HEIGHTCHANGE = static_cast<uint32_t>(-831);
constexpr uint32_t RBN_CHEVRONPUSHED = static_cast<uint32_t>(-841);

// RBN_CHEVRONPUSHED: the band and its chevron's rectangle in the rebar.
struct NmRebarChevronC {
    NotifyHeaderC hdr;
    uint32_t band = 0;
    uint32_t id = 0;
    intptr_t param = 0;
    RectC chevron;
    intptr_t appParam = 0;
};

// The index of the band whose child is `child`; -1 when none is.
int32_t FindRebarBandOfChild(WindowHandle rebar, WindowHandle child);

}  // namespace platform
