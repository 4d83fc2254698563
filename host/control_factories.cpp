/*
 * Each factory allocates a concrete control with new and hands it back through ControlI. Only the
 * button and the menu take a caption.
 */
#include "host/control_factories.h"

#include "host/button_control.h"
#include "host/edit_control.h"
#include "host/menu_control.h"

namespace host {

ControlI* CreateButtonControlExp(CommandI* command, platform::CStringC caption) {
    return new ButtonControlC(command, caption.Str());
}

ControlI* CreateMenuControlExp(CommandI* command, platform::CStringC caption) {
    return new MenuControlC(command, caption.Str());
}

ControlI* CreateEditControlExp(CommandI* command) {
    return new EditControlC(command);
}

}  // namespace host
