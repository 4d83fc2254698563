// A menu: a drop-down toolbar button (or a sub-menu of another menu) whose popup holds
// buttons, separators and further menus; its container adds and removes them.
#pragma once

#include <memory>
#include <vector>

#include "host/button_control.h"

namespace host {

class MenuControlC final : public ButtonControlC, private ControlContainerI {
public:
    MenuControlC(CommandI* command, std::string caption)
        : ButtonControlC(command, std::move(caption)) {}
    ~MenuControlC() override;

    int GetType() override { return kControlMenu; }
    ControlContainerI* GetContainer() override { return this; }
    bool CreateInToolBar(ToolBarWindowC* owner, int id) override;
    bool CreateInMenu(ToolBarWindowC* owner, platform::MenuHandle popup, int position,
                      int id) override;
    ControlC* FindById(int id) override;
    // Shows the popup below `screenRect`; the chosen item's id goes to the toolbar window.
    void DropDown(const platform::RectC& screenRect) override;
    platform::MenuHandle GetPopup() const { return popup_; }

    void OnSensitiveChanged() override;
    void OnBitmapChanged() override;
    void OnTextChanged() override;
    void OnStateChanged() override {}

private:
    void AddControl(ControlI* control) override;
    void InsertBefore(ControlI* control, ControlI* reference) override;
    void InsertAfter(ControlI* control, ControlI* reference) override;
    void RemoveAll() override;
    void RemoveControl(ControlI* control) override;
    void FindByCommandId(const char* id, ControlPointerSetC* found) override;
    void FindByText(platform::CStringC text, ControlPointerSetC* found) override;
    void FindByBitmapId(int id, ControlPointerSetC* found) override;
    void GetAll(ControlPointerSetC* found) override;

    uint8_t ButtonStyle() override;
    bool IsButtonEnabled() override { return command_ == nullptr || IsSensitive(); }
    void InsertItem(ControlI* control, ControlI* reference, bool after);
    // The popup position of an item's entry; -1 for none.
    int LineOf(ControlI* control) const;

    platform::MenuHandle popup_ = nullptr;
    std::vector<std::unique_ptr<ControlC>> items_;
    // The item of each popup entry in popup order: a separator's line is always appended at
    // the end, so the entries' order can differ from the items'.
    std::vector<ControlC*> lines_;
    bool subMenu_ = false;
};

}  // namespace host
