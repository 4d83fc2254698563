/*
 * Registers plug-in commands with the command set and binds each command's gallery-view keys to
 * its Execute through the shortcut table. A command the set refuses is destroyed here, so the
 * caller never keeps it.
 */
#include "controller/plugin/command_keys.h"

#include <utility>

#include "platform/base/check.h"

namespace controller {

void AddShortcutKey(ShortcutTableC& shortcuts, const ShortcutKeyC& key,
                    ShortcutTableC::ActionFn action) {
    const bool added = shortcuts.Add(key, std::move(action));
    FM_CHECK(added, "each key of the gallery view runs one action");
}

bool AddCommandWithKeys(host::CommandSetC& set, ShortcutTableC& shortcuts,
                        DownloadCommandC* command) {
    if (!set.AddCommand(command)) {
        delete command;
        return false;
    }
    for (const ShortcutKeyC& key : command->GetKeys()) {
        // The lambda holds the plain pointer, which the set owns from the successful AddCommand
        // on.
        AddShortcutKey(shortcuts, key, [command] { command->Execute(); });
    }
    return true;
}

}  // namespace controller
