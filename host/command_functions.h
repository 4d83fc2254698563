// The host's exported helpers through which a plug-in hands texts to a command: the texts are
// plain character strings that the host copies into strings of its own.
#pragma once

#include "host/host_export.h"

namespace host {

class CommandC;

FM_HOST_API void SetCmdText(CommandC* command, const char* text);
FM_HOST_API void SetCmdTooltip(CommandC* command, const char* text);
FM_HOST_API void AddCmdItem(CommandC* command, const char* text, int position);

}  // namespace host
