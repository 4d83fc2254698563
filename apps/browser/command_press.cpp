/*
 * Finds and presses toolbar commands on a browser frame. FindCommand walks every "ToolbarWindow32"
 * below the frame, depth first, and asks each toolbar through WM_FM_FIND_COMMAND where the command
 * sits; the first toolbar that replies 1 wins. PressCommand then gets that button's index,
 * rectangle and state through toolbar messages. For a menu entry, it first tells the agent which
 * entry to choose. It then clicks the button and pumps the messages that follow.
 */
#include "apps/browser/command_press.h"

#include <strings.h>

#include <vector>

#include "apps/browser/dialog_answers.h"
#include "host/toolbar_command_query.h"
#include "platform/base/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_print.h"

using host::ToolbarCommandPlaceC;
using host::WM_FM_FIND_COMMAND;

namespace apps {

namespace {

void CollectToolbars(platform::WindowHandle parent, std::vector<platform::WindowHandle>* found) {
    for (const platform::WindowHandle child : platform::GetChildWindows(parent)) {
        // Class names are compared without regard to case, and the search continues into a
        // matching toolbar's own children.
        if (strcasecmp(platform::GetClassName(child).c_str(), "ToolbarWindow32") == 0) {
            found->push_back(child);
        }
        CollectToolbars(child, found);
    }
}

std::vector<platform::WindowHandle> FindToolbars(platform::WindowHandle frame) {
    std::vector<platform::WindowHandle> toolbars;
    CollectToolbars(frame, &toolbars);
    return toolbars;
}

}  // namespace

bool FindCommand(platform::WindowHandle frame, const std::string& command, CommandPlaceC* place) {
    for (const platform::WindowHandle toolbar : FindToolbars(frame)) {
        ToolbarCommandPlaceC found;
        // The reply 1 means the toolbar knows the command and has filled `found`; any other reply
        // moves on to the next toolbar.
        if (platform::SendMessage(toolbar, WM_FM_FIND_COMMAND,
                                  reinterpret_cast<uintptr_t>(command.c_str()),
                                  reinterpret_cast<intptr_t>(&found)) == 1) {
            place->toolbar = toolbar;
            place->id = found.id;
            place->menuId = found.menuId;
            return true;
        }
    }
    return false;
}

std::string PrintToolbars(platform::WindowHandle frame) {
    std::string print;
    for (const platform::WindowHandle toolbar : FindToolbars(frame)) {
        print += platform::PrintWindowTree(toolbar);
    }
    return print;
}

bool PressCommand(const CommandPlaceC& place, DialogAnswersC& agent, std::string* error) {
    // For a menu entry, the button on the toolbar is the menu button, so its id is the one looked
    // up.
    const int button = place.menuId != 0 ? place.menuId : place.id;
    const intptr_t index =
        platform::SendMessage(place.toolbar, platform::TB_COMMANDTOINDEX, button, 0);
    platform::RectC rect;
    if (index < 0 || platform::SendMessage(place.toolbar, platform::TB_GETITEMRECT, index,
                                           reinterpret_cast<intptr_t>(&rect)) == 0) {
        *error = "its button is not shown";
        return false;
    }
    const intptr_t state = platform::SendMessage(place.toolbar, platform::TB_GETSTATE, button, 0);
    // A negative state means the query failed, and it is treated like a disabled button.
    if (state < 0 || (state & platform::TBSTATE_ENABLED) == 0) {
        *error = "its button is disabled";
        return false;
    }
    // A menu drops down from its arrow at the right; a button is clicked on its left part,
    // away from an arrow it may have.
    const int32_t x = place.menuId != 0 ? rect.right - 2 : rect.left + 2;
    if (place.menuId != 0) {
        // The entry is named before the click, because the click is what drops the menu down for
        // the agent to choose from.
        agent.ChooseNextMenuEntry(static_cast<uint32_t>(place.id));
    }
    platform::ClickWindow(place.toolbar, x, rect.top + rect.Height() / 2);
    platform::PumpPendingMessages();
    return true;
}

}  // namespace apps
