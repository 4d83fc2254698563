/*
 * Each helper copies the plug-in's plain character string into a host string before calling the
 * command's setter. A null command makes the call do nothing.
 */
#include "host/command_functions.h"

#include "host/command.h"

namespace host {

void SetCmdText(CommandC* command, const char* text) {
    if (command != nullptr) {
        command->SetText(platform::CStringC(text));
    }
}

void SetCmdTooltip(CommandC* command, const char* text) {
    if (command != nullptr) {
        command->SetToolTip(platform::CStringC(text));
    }
}

void AddCmdItem(CommandC* command, const char* text, int position) {
    if (command != nullptr) {
        command->AddItem(platform::CStringC(text), position);
    }
}

}  // namespace host
