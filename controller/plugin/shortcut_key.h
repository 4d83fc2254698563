// A key of the gallery view's shortcuts: a virtual key pressed with Ctrl and Shift held or not
// (a key with Alt is the browser's and never one of them).
#pragma once

#include <cstdint>

namespace controller {

struct ShortcutKeyC {
    uint32_t key = 0;
    bool ctrl = false;
    bool shift = false;
    // After the action the page is scrolled back to its top: the action changed the view's
    // layout.
    bool scrollsToTop = false;

    // True when the key, with these modifiers held, is this shortcut's.
    bool IsPressedBy(uint32_t pressed, bool ctrlDown, bool shiftDown) const {
        return key == pressed && ctrl == ctrlDown && shift == shiftDown;
    }
};

}  // namespace controller
