// The gallery view's keyboard shortcuts: each key, with its Ctrl and Shift, runs one action. The
// table is filled once as the commands are made and read by the keyboard hook; it holds a few
// entries, so a look-up goes through them in turn.
#pragma once

#include <functional>
#include <vector>

#include "controller/plugin/shortcut_key.h"

namespace controller {

class ShortcutTableC {
public:
    using ActionFn = std::function<void()>;

    struct EntryC {
        ShortcutKeyC key;
        ActionFn action;
    };

    // False, and nothing is added, when a shortcut of the same key with the same modifiers is
    // in the table already (it keeps its action) or when there is no action.
    bool Add(const ShortcutKeyC& key, ActionFn action);
    // The shortcut of the key pressed with those modifiers; none when it is no shortcut.
    const EntryC* Find(uint32_t key, bool ctrl, bool shift) const;

private:
    std::vector<EntryC> entries_;
};

}  // namespace controller
