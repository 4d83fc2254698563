// What the dialog tests do as a person would: find a control, click it, retype an edit, click a
// list entry, read a list's entries. Each action lets the dialog handle its messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace dialog_input {

inline platform::WindowHandle Item(platform::WindowHandle dialog, uint32_t id) {
    return platform::GetDlgItem(dialog, id);
}

inline bool Enabled(platform::WindowHandle dialog, uint32_t id) {
    return platform::IsWindowEnabled(Item(dialog, id));
}

inline void Click(platform::WindowHandle dialog, uint32_t id) {
    platform::ClickWindow(Item(dialog, id));
    platform::PumpPendingMessages(dialog);
}

// Replaces the text of an edit: select all, delete, type.
inline void Retype(platform::WindowHandle dialog, uint32_t id, const std::string& text) {
    platform::SendMessage(Item(dialog, id), platform::EM_SETSEL, 0, -1);
    platform::PressKey(Item(dialog, id), platform::VK_DELETE);
    platform::TypeText(Item(dialog, id), text);
    platform::PumpPendingMessages(dialog);
}

// A click on the list box's entry.
inline void ClickListEntry(platform::WindowHandle dialog, uint32_t id, int index) {
    const platform::ListBoxC list(Item(dialog, id));
    platform::ClickWindow(list.GetWindow(), 2,
                          (index - list.GetTopIndex()) * list.GetItemHeight() + 1);
    platform::PumpPendingMessages(dialog);
}

inline std::vector<std::string> Entries(platform::WindowHandle dialog, uint32_t id) {
    const platform::ListBoxC list(Item(dialog, id));
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string text;
        list.GetText(i, &text);
        entries.push_back(text);
    }
    return entries;
}

}  // namespace dialog_input
