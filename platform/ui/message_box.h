// Message boxes: a question with a text, a caption and a row of buttons (the MB_ type bits,
// dialog_messages.h), answered by the process's UI agent as a person would answer it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"

namespace platform {

// Asks the agent; the owner's top-level window is disabled while the box is open. Gives the id
// of the button chosen (IDOK, IDYES, ...); 0 when the agent chose a button that the box does not
// have, or the owner is given but is no window.
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               uint32_t type);

}  // namespace platform
