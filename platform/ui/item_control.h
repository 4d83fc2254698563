// The calls that the list box and the combo box share: entries with a text and a value each,
// found by the start or the whole of their text, and one selected entry. Each control kind
// answers them with messages of its own (ItemMessagesC); ListBoxC and ComboBoxC add the rest.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"

namespace platform {

// The messages of one control kind that carry the shared calls.
struct ItemMessagesC {
    uint32_t addString;
    uint32_t insertString;
    uint32_t deleteString;
    uint32_t resetContent;
    uint32_t getCount;
    uint32_t getText;
    uint32_t findString;
    uint32_t findStringExact;
    uint32_t selectString;
    uint32_t getCurSel;
    uint32_t setCurSel;
    uint32_t getItemData;
    uint32_t setItemData;
};

class ItemControlC {
public:
    WindowHandle GetWindow() const { return window_; }

    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int FindString(int start, const std::string& prefix) const;
    int FindStringExact(int start, const std::string& text) const;
    int SelectString(int start, const std::string& prefix);
    int GetCurSel() const;
    int SetCurSel(int index);
    intptr_t GetItemData(int index) const;
    int SetItemData(int index, intptr_t data);

protected:
    ItemControlC(WindowHandle window, const ItemMessagesC& messages)
        : window_(window), messages_(&messages) {}

    // The entry's text into `text`; gives its length.
    int GetItemText(int index, std::string* text) const;
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) const;

private:
    WindowHandle window_;
    const ItemMessagesC* messages_;
};

}  // namespace platform
