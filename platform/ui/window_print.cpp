/*
 * Builds a text print of a window tree by depth-first recursion. Each window first gets one line
 * describing it at the current indent. Its own procedure then appends its state lines through
 * WM_FM_DESCRIBE, and then each child follows two spaces deeper. All lines accumulate in one
 * output string that is passed down by pointer, so the whole tree ends up in a single result.
 */
#include "platform/ui/window_print.h"

#include <cstdio>

#include "platform/base/messages.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

std::string DescribeWindow(WindowHandle window) {
    const RectC rect = GetWindowRect(window);
    char geometry[96];
    std::snprintf(geometry, sizeof geometry, " [%d,%d %dx%d] style=0x%08X", rect.left, rect.top,
                  rect.Width(), rect.Height(), GetWindowStyle(window));
    std::string line = GetClassName(window) + " id=" + std::to_string(GetWindowId(window)) + " \"" +
                       GetWindowText(window) + "\"" + geometry;
    // The extended style is shown only when it is nonzero, so windows without one get shorter
    // lines.
    if (const uint32_t exStyle = GetWindowExStyle(window); exStyle != 0) {
        char extended[32];
        std::snprintf(extended, sizeof extended, " exstyle=0x%08X", exStyle);
        line += extended;
    }
    if (!IsWindowVisible(window)) {
        line += " hidden";
    }
    if (!IsWindowEnabled(window)) {
        line += " disabled";
    }
    return line;
}

void PrintInto(WindowHandle window, const std::string& indent, std::string* out) {
    *out += indent + DescribeWindow(window) + "\n";
    const std::string inner = indent + "  ";
    // Both pointers point at this call's locals: the procedure receives the deeper indent and the
    // shared output, so whatever it appends sits one level below the window's own line and ahead
    // of its children.
    SendMessage(window, WM_FM_DESCRIBE, reinterpret_cast<uintptr_t>(&inner),
                reinterpret_cast<intptr_t>(out));
    for (WindowHandle child : GetChildWindows(window)) {
        PrintInto(child, inner, out);
    }
}

}  // namespace

std::string PrintWindowTree(WindowHandle root) {
    std::string out;
    // A handle that is no longer a window gives an empty string, not a partial print.
    if (IsWindow(root)) {
        PrintInto(root, "", &out);
    }
    return out;
}

}  // namespace platform
