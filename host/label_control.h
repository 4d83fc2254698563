// A label: a static text child of the toolbar showing its command's text or its caption.
#pragma once

#include "host/control.h"

class LabelControlC final : public ControlC {
public:
    LabelControlC(CommandI* command, std::string caption) : ControlC(command, std::move(caption)) {}
    ~LabelControlC() override;

    int GetType() override { return kControlLabel; }
    platform::WindowHandle GetWnd() override { return window_; }
    bool CreateInToolBar(ToolBarWindowC* owner, int id) override;
    void MoveTo(int x, int width) override;
    void OnTextChanged() override;

private:
    void OnFlagsChanged() override;
    int TextTop() const { return height_ > 14 ? height_ / 2 - 7 : 0; }

    platform::WindowHandle window_ = nullptr;
};
