/*
 * Keeps shortcuts in the order they were added and finds one by scanning them in turn. Add uses
 * Find, so each key with the same Ctrl and Shift can be entered only once.
 */
#include "controller/plugin/shortcut_table.h"

#include <utility>

namespace controller {

bool ShortcutTableC::Add(const ShortcutKeyC& key, ActionFn action) {
    if (!action || Find(key.key, key.ctrl, key.shift) != nullptr) {
        return false;
    }
    entries_.push_back({key, std::move(action)});
    return true;
}

// The first match is returned; because Add refuses duplicates, at most one entry can match.
const ShortcutTableC::EntryC* ShortcutTableC::Find(uint32_t key, bool ctrl, bool shift) const {
    for (const EntryC& entry : entries_) {
        if (entry.key.IsPressedBy(key, ctrl, shift)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace controller
