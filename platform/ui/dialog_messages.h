// Dialog and message-box messages, button ids and message-box type bits.
#pragma once

#include <cstdint>

#include "platform/base/message.h"

namespace platform {

// The dialog's default button: DM_GETDEFID gives DC_HASDEFID in the high 16 bits and the id in
// the low 16 bits (0 when there is none); DM_SETDEFID takes the id in wParam.
constexpr uint32_t DM_GETDEFID = WM_USER + 0;
constexpr uint32_t DM_SETDEFID = WM_USER + 1;
constexpr uint32_t DC_HASDEFID = 0x534B;

// Dialog styles, in a dialog template's style.
constexpr uint32_t DS_3DLOOK = 0x0004;
constexpr uint32_t DS_FIXEDSYS = 0x0008;
constexpr uint32_t DS_SETFONT = 0x0040;
constexpr uint32_t DS_MODALFRAME = 0x0080;
constexpr uint32_t DS_NOIDLEMSG = 0x0100;
constexpr uint32_t DS_CONTROL = 0x0400;  // a dialog inside another, as one of its controls
constexpr uint32_t DS_CENTER = 0x0800;
constexpr uint32_t DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// WM_NEXTDLGCTL moves the focus in a dialog: with lParam non-zero to the control wParam; else
// to the previous tab stop when wParam is non-zero, the next one when it is 0.
constexpr uint32_t WM_NEXTDLGCTL = 0x0028;

// What a control asks of the dialog's keyboard handling, the answer to WM_GETDLGCODE.
constexpr uint32_t DLGC_WANTARROWS = 0x0001;
constexpr uint32_t DLGC_WANTTAB = 0x0002;
constexpr uint32_t DLGC_WANTALLKEYS = 0x0004;
constexpr uint32_t DLGC_HASSETSEL = 0x0008;
constexpr uint32_t DLGC_DEFPUSHBUTTON = 0x0010;
constexpr uint32_t DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr uint32_t DLGC_RADIOBUTTON = 0x0040;
constexpr uint32_t DLGC_WANTCHARS = 0x0080;
constexpr uint32_t DLGC_STATIC = 0x0100;
constexpr uint32_t DLGC_BUTTON = 0x2000;

// The ids of the standard buttons, which are also the results of a message box.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Message-box type bits: the buttons, the icon and the default button.
constexpr uint32_t MB_OK = 0x0000;
constexpr uint32_t MB_OKCANCEL = 0x0001;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x0002;
constexpr uint32_t MB_YESNOCANCEL = 0x0003;
constexpr uint32_t MB_YESNO = 0x0004;
constexpr uint32_t MB_RETRYCANCEL = 0x0005;
constexpr uint32_t MB_TYPEMASK = 0x000F;
constexpr uint32_t MB_ICONERROR = 0x0010;
constexpr uint32_t MB_ICONQUESTION = 0x0020;
constexpr uint32_t MB_ICONWARNING = 0x0030;
constexpr uint32_t MB_ICONINFORMATION = 0x0040;
constexpr uint32_t MB_DEFBUTTON1 = 0x0000;
constexpr uint32_t MB_DEFBUTTON2 = 0x0100;
constexpr uint32_t MB_DEFBUTTON3 = 0x0200;
constexpr uint32_t MB_DEFMASK = 0x0F00;

// The buttons of a message box of the type, in their order; gives how many there are.
inline int MessageBoxButtons(uint32_t type, int buttons[3]) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons[0] = IDOK, buttons[1] = IDCANCEL;
            return 2;
        case MB_ABORTRETRYIGNORE:
            buttons[0] = IDABORT, buttons[1] = IDRETRY, buttons[2] = IDIGNORE;
            return 3;
        case MB_YESNOCANCEL:
            buttons[0] = IDYES, buttons[1] = IDNO, buttons[2] = IDCANCEL;
            return 3;
        case MB_YESNO:
            buttons[0] = IDYES, buttons[1] = IDNO;
            return 2;
        case MB_RETRYCANCEL:
            buttons[0] = IDRETRY, buttons[1] = IDCANCEL;
            return 2;
        default:
            buttons[0] = IDOK;
            return 1;
    }
}

// The button a message box of the type takes when Enter is pressed: its default button.
inline int MessageBoxDefaultButton(uint32_t type) {
    int buttons[3] = {IDOK, IDOK, IDOK};
    const int count = MessageBoxButtons(type, buttons);
    const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
    return buttons[index < count ? index : 0];
}

}  // namespace platform
