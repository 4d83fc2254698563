// A label: a static text child of the toolbar showing its command's text, or its caption until
// the command has a text of its own.
#pragma once

#include "host/window_control.h"

namespace host {

class LabelControlC final : public ChildWindowControlC {
public:
    LabelControlC(CommandI* command, std::string caption)
        : ChildWindowControlC(command, std::move(caption)) {}

    int GetType() override { return kControlLabel; }
    bool CreateInToolBar(ToolBarWindowC* owner, int id) override;
    void MoveTo(int x, int width) override;
    void OnTextChanged() override;

private:
    int TextTop() const { return height_ > 14 ? height_ / 2 - 7 : 0; }
};

}  // namespace host
