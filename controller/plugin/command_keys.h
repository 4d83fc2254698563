// A command of the plug-in comes with the gallery view's keys that run it: the command goes into
// the controller's command set, its keys into the shortcut table.
#pragma once

#include "controller/plugin/download_command.h"
#include "controller/plugin/shortcut_table.h"
#include "host/command_set.h"

namespace controller {

// Adds a key of the gallery view that runs `action`. Each key runs one action: a key that the
// table holds already is a fault of the code and fails its check.
void AddShortcutKey(ShortcutTableC& shortcuts, const ShortcutKeyC& key,
                    ShortcutTableC::ActionFn action);

// Hands `command` to `set`, which owns it from then on, and adds each of its keys to `shortcuts`,
// running its Execute: true. A set that holds a command of that id already refuses it: the
// command is deleted, none of its keys is added, and the answer is false; the set's command of
// that id stays, with its keys.
bool AddCommandWithKeys(host::CommandSetC& set, ShortcutTableC& shortcuts,
                        DownloadCommandC* command);

}  // namespace controller
