/*
 * Searches below a window: first its direct children through FindWindowEx, then, with depth left,
 * each child's subtree in turn, recursively.
 */
#include "engine/util/find_child_window.h"

#include "platform/ui/window.h"

namespace engine {

platform::WindowHandle FindChildWindow(platform::WindowHandle parent, const char* className,
                                       const char* title, int depth) {
    if (parent == nullptr) {
        return nullptr;
    }
    if (platform::WindowHandle found = platform::FindWindowEx(parent, nullptr, className, title)) {
        return found;
    }
    // Depth 1 stops after the direct children, and each recursion lowers depth by one, so a depth
    // of 0 or less acts like 1.
    if (depth < 2) {
        return nullptr;
    }
    for (const platform::WindowHandle child : platform::GetChildWindows(parent)) {
        if (platform::WindowHandle found = FindChildWindow(child, className, title, depth - 1)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace engine
