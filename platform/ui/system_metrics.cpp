/*
 * Answers GetSystemMetrics from constants in one switch. The full-screen and maximised sizes are
 * derived from the screen, task bar and caption constants, and the work area is built from the
 * same constants.
 */
#include "platform/ui/system_metrics.h"

namespace platform {

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kTaskBarHeight = 40;
constexpr int kCaptionHeight = 23;

}  // namespace

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
        case SM_CXVIRTUALSCREEN:
            return kScreenWidth;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
            return kScreenHeight;
        case SM_CYFULLSCREEN:
            // 1080 less the 40-pixel task bar and the 23-pixel caption gives 1017.
            return kScreenHeight - kTaskBarHeight - kCaptionHeight;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
            return 17;
        case SM_CYCAPTION:
            return kCaptionHeight;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXFIXEDFRAME:
        case SM_CYFIXEDFRAME:
            return 3;
        case SM_CXSIZEFRAME:
        case SM_CYSIZEFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYMENU:
            return 20;
        case SM_CYSMCAPTION:
            return 19;
        case SM_CXMIN:
            return 136;
        case SM_CYMIN:
            return 39;
        case SM_CXMINTRACK:
            return 136;
        case SM_CYMINTRACK:
            return 39;
        case SM_CXMAXIMIZED:
            // 8 pixels are added on each side beyond the work area: 1920 + 16 = 1936 across, and
            // 1080 - 40 + 16 = 1056 down.
            return kScreenWidth + 2 * 8;
        case SM_CYMAXIMIZED:
            return kScreenHeight - kTaskBarHeight + 2 * 8;
        case SM_CMONITORS:
            return 1;
        default:
            // Any index not listed, including values between the listed ones, gives 0.
            return 0;
    }
}

RectC GetWorkArea() {
    // The fields are left, top, right and bottom, so this is a 1920 x 1040 rectangle whose
    // top-left corner is at the screen's origin.
    return {0, 0, kScreenWidth, kScreenHeight - kTaskBarHeight};
}

}  // namespace platform
