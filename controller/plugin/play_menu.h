// The Play control of a browser window's toolbar: a plain button while the module folder has no
// option presets, else a menu button whose menu holds one button per preset, each bound to a
// preset command. Browser window's thread only.
#pragma once

#include "host/command_api.h"

class PluginWindowI;
class PresetTargetI;

class PlayMenuC {
public:
    // `commands` (the window's command set, which owns the preset commands), `window` and
    // `target` are not owned and outlive the menu.
    PlayMenuC(PluginWindowI& window, CommandSetC& commands, PresetTargetI& target);
    PlayMenuC(const PlayMenuC&) = delete;
    PlayMenuC& operator=(const PlayMenuC&) = delete;

    // Makes a command per preset of the window and the control of `play` that shows them,
    // replacing what an earlier build made; the control changes only when it must become a
    // menu or stop being one.
    void Build(CommandC* play);
    // Takes the preset buttons out of the menu and deletes the preset commands.
    void RemovePresetControls();
    void SetPresetsSensitive(bool sensitive);

private:
    PluginWindowI& window_;
    CommandSetC& commands_;
    PresetTargetI& target_;
    ControlI* playControl_ = nullptr;    // owned by the toolbar
    ControlPointerSetC presetControls_;  // the preset buttons in the menu
    CommandPointerSetC presetCommands_;  // owned by the command set
};
