// The Play control of a browser window's toolbar and the option presets that it offers: a plain
// button while the module folder has no presets, else a menu button whose menu holds one button
// per preset, each bound to a preset command. Browser window's thread only.
#pragma once

#include <memory>

#include "host/command_api.h"
#include "platform/base/thread_checker.h"

namespace controller {

class OptionPresetSetC;
class PluginWindowI;
class PresetTargetI;

class PlayMenuC {
public:
    // `commands` (the window's command set, which owns the preset commands), `window` and
    // `target` are not owned and outlive the menu.
    PlayMenuC(PluginWindowI& window, host::CommandSetC& commands, PresetTargetI& target);
    ~PlayMenuC();
    PlayMenuC(const PlayMenuC&) = delete;
    PlayMenuC& operator=(const PlayMenuC&) = delete;

    // Reads the presets of the window's module folder and watches the folder for changes.
    void OpenPresets();
    // None before OpenPresets.
    OptionPresetSetC* GetPresets() const {
        thread_.AssertCurrent();
        return presets_.get();
    }
    // Reads the presets again (a preset file may have been saved).
    void RescanPresets();

    // Makes a command per preset and the control of `play` that shows them,
    // replacing what an earlier build made; the control changes only when it must become a
    // menu or stop being one.
    void Build(host::CommandC* play);
    // Takes the preset buttons out of the menu and deletes the preset commands.
    void RemovePresetControls();
    void SetPresetsSensitive(bool sensitive);

private:
    PluginWindowI& window_;
    host::CommandSetC& commands_;
    PresetTargetI& target_;
    std::unique_ptr<OptionPresetSetC> presets_
        FM_GUARDED_BY(thread_);  // the preset files of the module folder
    host::ControlI* playControl_ FM_GUARDED_BY(thread_) = nullptr;  // owned by the toolbar
    host::ControlPointerSetC presetControls_
        FM_GUARDED_BY(thread_);  // the preset buttons in the menu
    host::CommandPointerSetC presetCommands_ FM_GUARDED_BY(thread_);  // owned by the command set
    const platform::ThreadCheckerC thread_;  // the browser window's, which made it
};

}  // namespace controller
