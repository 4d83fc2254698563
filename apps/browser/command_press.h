// Pressing a toolbar command by its id as a person would: a click on the toolbar button bound
// to it, or, for an entry of a menu button, a click that drops the menu down and the choice of
// the entry. The host's toolbar tells which button or entry is bound to which command
// (host/toolbar_command_query.h).
#pragma once

#include <string>

#include "platform/base/window_handle.h"

namespace apps {

class DialogAnswersC;

struct CommandPlaceC {
    platform::WindowHandle toolbar = nullptr;
    int id = 0;      // the button's or the menu entry's
    int menuId = 0;  // the menu button's for a menu entry, else 0
};

// Where the command sits on a toolbar of the frame; false when no toolbar shows it.
bool FindCommand(platform::WindowHandle frame, const std::string& command, CommandPlaceC* place);

// The toolbars of the frame (every "ToolbarWindow32" below it), printed as text.
std::string PrintToolbars(platform::WindowHandle frame);

// On the toolbar's thread: presses the command and handles the messages that follow (dialogs
// shown meanwhile are answered by `agent`). False with the reason when its button is disabled.
bool PressCommand(const CommandPlaceC& place, DialogAnswersC& agent, std::string* error);

}  // namespace apps
