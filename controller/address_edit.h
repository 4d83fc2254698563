// The address field of the Links dialog: a read-only edit that wraps a long address at any
// character, and whose context menu (right click or the
// menu key) adds the selected part of the address to one of the three pattern fields, or copies
// it.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"

namespace controller {

// The selected part of the address edit's text is appended to the pattern edit's text, after a
// "," when that is not empty; the caret goes before the pattern text's last character and is
// scrolled into view.
void AppendSelectionToPatterns(platform::WindowHandle addressEdit,
                               platform::WindowHandle patternEdit);

class AddressEditC {
public:
    // Menu commands.
    static constexpr uint32_t kAddRequired = 1;
    static constexpr uint32_t kAddSkipped = 2;
    static constexpr uint32_t kAddPriority = 3;
    static constexpr uint32_t kCopy = 4;

    // Takes over the edit's messages for as long as it lives; the pattern edits are where the
    // three first commands append.
    AddressEditC(platform::WindowHandle edit, platform::WindowHandle required,
                 platform::WindowHandle skipped, platform::WindowHandle priority);

private:
    void ShowContextMenu(int32_t x, int32_t y);

    platform::WindowHandle edit_;
    platform::WindowHandle patterns_[3];
};

}  // namespace controller
