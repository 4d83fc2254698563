// What a person would do on screen. One agent per process is told of every moment where a person
// would act and answers it through the same messages that a person's input makes: it types into
// edits, ticks boxes, picks list entries and presses buttons of a modal dialog, chooses a button
// of a message box, an entry of a pop-up menu, or a path in the file dialog.
//
// Calls come on the thread that shows the dialog, box or menu, from inside its modal loop.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"

namespace platform {

struct MenuC;
using MenuHandle = MenuC*;

class UiAgentI {
public:
    virtual ~UiAgentI() = default;

    // A modal dialog (the file dialog and the folder chooser included) has finished its
    // initialisation and its loop runs. The agent acts on it through messages, or leaves it
    // alone (a test may end it later). Called once per dialog.
    virtual void OnModalDialog(WindowHandle dialog) = 0;

    // A message box with the text, caption and type bits (buttons and icon). Gives the id of the
    // button chosen (IDOK, IDCANCEL, IDYES, ...).
    virtual int OnMessageBox(WindowHandle owner, const std::string& text,
                             const std::string& caption, uint32_t type) = 0;

    // A pop-up menu is tracked for `owner`. Gives the command id of the entry chosen, 0 for none.
    virtual uint32_t OnPopupMenu(MenuHandle menu, WindowHandle owner) = 0;
};

// The agent of the process; the default agent until another is installed. Installing none puts
// the default back. The agent installed must outlive its use.
void SetUiAgent(UiAgentI* agent);
UiAgentI& GetUiAgent();

}  // namespace platform
