/*
 * Makes a toolbar label as a Static child window on the toolbar's text line and fills it from the
 * command's text and flags. MoveTo keeps it inset within the control's slot, and OnTextChanged
 * keeps its text in step with the command.
 */
#include "host/label_control.h"

#include "host/command.h"
#include "host/toolbar_window.h"
#include "platform/base/messages.h"
#include "platform/ui/static_control.h"

namespace host {

namespace {

constexpr uint32_t kLabelId = 0xFFFF;

}  // namespace

bool LabelControlC::CreateInToolBar(ToolBarWindowC* owner, int id) {
    ControlC::CreateInToolBar(owner, id);
    const int top = TextTop();
    platform::WindowParamsC params;
    params.className = "Static";
    params.style = platform::WS_CHILD | platform::WS_VISIBLE;
    // The label is inset 4 pixels on the left and 6 from width_, and is 12 pixels high from
    // TextTop(). For example, width_ 100 and top 5 give {4, 5, 94, 17}.
    params.rect = {4, top, width_ - 6, top + 12};
    params.id = kLabelId;
    if (!CreateChildWindow(params)) {
        return false;
    }
    // Text and flags are applied only after the window exists, because OnTextChanged returns early
    // without one.
    OnTextChanged();
    OnFlagsChanged();
    return true;
}

void LabelControlC::MoveTo(int x, int width) {
    // Does nothing until the label's window has been created.
    if (window_ != nullptr) {
        const int top = TextTop();
        platform::MoveWindow(window_, {x + 4, top, x + width - 2, top + top + 12});
    }
}

void LabelControlC::OnTextChanged() {
    if (window_ == nullptr) {
        return;
    }
    // The command's text once it has one: the caption is gone from then on.
    platform::SetWindowText(window_, GetText());
}

}  // namespace host
