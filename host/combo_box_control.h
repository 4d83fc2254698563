// A combo box on the toolbar showing its command's items: a fixed list, or a list with an edit
// field whose typing updates the command's text. Choosing an item, or Enter, applies it.
#pragma once

#include <string>

#include "host/window_control.h"

class ComboBoxControlC final : public WindowControlC {
public:
    explicit ComboBoxControlC(CommandI* command) : WindowControlC(command, {}) {}
    ~ComboBoxControlC() override;

    int GetType() override { return kControlComboBox; }
    bool CreateInToolBar(ToolBarWindowC* owner, int id) override;
    void MoveTo(int x, int width) override;
    void OnWindowCommand(uint32_t code) override;

    void OnTextChanged() override;
    void OnSelectionChanged() override;
    // An item of the list, or the selection field: filled in the highlight colour when selected,
    // else in the window colour, its text on one line, vertically centred.
    bool OnDrawItem(const platform::DrawItemStructC& item) override;

private:
    void OnFlagsChanged() override;
    bool IsFixedList() const { return (flags_ & kControlFixedList) != 0; }
    // Fills the list with the command's items.
    void Refill();
    void OnDropDown();
    // Sizes the open list to its items: as wide as the widest, as high as all of them (capped).
    void SizeList();
    void OnCloseUp();
    // Enter: applies the item chosen in the open list, else the text typed.
    void OnEnter();
    bool OnKey(uint32_t message, uintptr_t wParam);
    std::string ItemText(int index) const;

    platform::WindowProc comboProc_;
    bool dropped_ = false;
    int savedSelection_ = -1;
    std::string savedText_;
};
