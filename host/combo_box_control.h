// A combo box on the toolbar showing its command's items: a fixed list, or a list with an edit
// field whose typing updates the command's text. Choosing an item, or Enter, applies it. The
// control takes over the combo box's edit field (its keys, and its place once it first asks for
// its colours) and gives it back when the combo box is destroyed.
#pragma once

#include <string>

#include "host/window_control.h"

namespace host {

class ComboBoxControlC final : public WindowControlC {
public:
    explicit ComboBoxControlC(CommandI* command) : WindowControlC(command, {}) {}
    ~ComboBoxControlC() override;

    int GetType() override { return kControlComboBox; }
    bool CreateInToolBar(ToolBarWindowC* owner, int id) override;
    void MoveTo(int x, int width) override;
    void OnWindowCommand(uint32_t code) override;
    // The combo box or its edit field has the focus.
    bool HasFocus() override;

    void OnTextChanged() override;
    void OnSelectionChanged() override;
    // The combo box and its edit field follow the command's sensitivity.
    void OnSensitiveChanged() override;
    // An item of the list, or the selection field: filled in the highlight colour when selected,
    // else in the window colour, its text on one line, vertically centred.
    bool OnDrawItem(const platform::DrawItemStructC& item) override;

private:
    bool IsFixedList() const { return (flags_ & kControlFixedList) != 0; }
    // Fills the list with the command's items.
    void Refill();
    void OnDropDown();
    // Sizes the open list to its items: as wide as the widest, as high as all of them (capped).
    void SizeList();
    void OnCloseUp();
    // A choice in the combo box: the selected item is applied.
    void OnChoice();
    // Enter in the edit field: the item chosen in the open list, else the text typed, is applied.
    void OnEditEnter();
    bool IsListOpen() const;
    // Down opens the closed list; Enter is the caller's. True for a key not to be passed on.
    bool OnKey(uint32_t message, uintptr_t wParam, bool inEdit);
    intptr_t OnComboMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    intptr_t OnEditMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The edit field's first colour request: no margins, and placed one pixel lower from then on.
    void TakeOverEditPlace();
    void PlaceEdit();
    void ReleaseEdit();
    void ScrollCaret();
    std::string ItemText(int index) const;

    platform::WindowProc comboProc_;
    platform::WindowHandle edit_ = nullptr;  // the edit field, while taken over
    platform::WindowProc editProc_;
    bool editPlaced_ = false;
    platform::RectC editRect_;
    bool dropped_ = false;
    int savedSelection_ = -1;
    std::string savedText_;
};

}  // namespace host
