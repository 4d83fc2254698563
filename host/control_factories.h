// The controls a plug-in makes for its own commands; the host owns them once they are added
// to a container.
#pragma once

#include "host/host_export.h"
#include "platform/base/shared_string.h"

namespace host {

class CommandI;
class ControlI;

FM_HOST_API ControlI* CreateButtonControlExp(CommandI* command, platform::CStringC caption);
FM_HOST_API ControlI* CreateMenuControlExp(CommandI* command, platform::CStringC caption);
FM_HOST_API ControlI* CreateEditControlExp(CommandI* command);

}  // namespace host
