/*
 * Keeps the toolbar's Play control in step with the presets of the module folder. OpenPresets
 * reads the presets and watches the folder, and RescanPresets reads them again. Build first calls
 * RemovePresetControls to undo the last build, then turns the current list into commands and menu
 * buttons. The preset commands live in the window's command set and are deleted from it on
 * removal, while the Play control itself belongs to the toolbar.
 */
#include "controller/plugin/play_menu.h"

#include "controller/option_preset_set.h"
#include "controller/plugin/plugin_window.h"
#include "controller/plugin/preset_command.h"

using host::CommandC;
using host::CommandI;
using host::CommandSetC;
using host::ControlContainerI;
using host::ControlI;
using host::CreateButtonControlExp;
using host::CreateMenuControlExp;
using host::kControlMenu;

namespace controller {

PlayMenuC::PlayMenuC(PluginWindowI& window, CommandSetC& commands, PresetTargetI& target)
    : window_(window), commands_(commands), target_(target) {}

PlayMenuC::~PlayMenuC() = default;

void PlayMenuC::OpenPresets() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    presets_ = std::make_unique<OptionPresetSetC>(window.frame);
    presets_->StartWatching(window.moduleFolder);
}

void PlayMenuC::RescanPresets() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    if (presets_) {
        presets_->Rescan(window.moduleFolder);
    }
}

void PlayMenuC::Build(CommandC* play) {
    thread_.AssertCurrent();
    RemovePresetControls();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // Before OpenPresets, or with no presets, the loop makes nothing and Play stays a plain
    // button.
    for (size_t i = 0; presets_ && i < presets_->GetCount(); ++i) {
        const OptionPresetC* preset = presets_->GetAt(i);
        auto* command = new PresetCommandC(window, target_, preset->GetName(), preset->GetPath());
        // The id is the preset's path, so two presets with the same path give only one menu entry.
        if (!commands_.AddCommand(command)) {
            delete command;  // a command of that id exists already
            continue;
        }
        presetCommands_.AddCommand(command);
    }
    // Without a toolbar the commands are still made and registered, but no control shows them.
    if (window.toolbar == nullptr) {
        return;
    }
    ControlContainerI* container = window.toolbar->GetContainer();
    const bool wantMenu = presetCommands_.GetSize() > 0;
    // The control is swapped only when its kind no longer fits, for example a button when presets
    // now exist; otherwise the same control is kept and only its menu items are made again.
    if (playControl_ != nullptr && (playControl_->GetType() == kControlMenu) != wantMenu) {
        container->RemoveControl(playControl_);
        playControl_ = nullptr;
    }
    if (playControl_ == nullptr) {
        playControl_ = wantMenu ? CreateMenuControlExp(play, "") : CreateButtonControlExp(play, "");
        container->AddControl(playControl_);
    }
    if (!wantMenu) {
        return;
    }
    ControlContainerI* menu = playControl_->GetContainer();
    for (int i = 0; i < presetCommands_.GetSize(); ++i) {
        CommandI* command = presetCommands_[i];
        ControlI* button = CreateButtonControlExp(command, command->GetText());
        presetControls_.AddControl(button);
        menu->AddControl(button);
    }
}

void PlayMenuC::RemovePresetControls() {
    thread_.AssertCurrent();
    if (playControl_ == nullptr || playControl_->GetType() != kControlMenu) {
        return;
    }
    ControlContainerI* menu = playControl_->GetContainer();
    // The buttons leave the menu before their commands are deleted, so no menu item stays bound to
    // a deleted command.
    for (int i = 0; i < presetControls_.GetSize(); ++i) {
        menu->RemoveControl(presetControls_[i]);
    }
    presetControls_.Clear();
    for (int i = 0; i < presetCommands_.GetSize(); ++i) {
        commands_.DeleteCommand(static_cast<CommandC*>(presetCommands_[i]));
    }
    presetCommands_.Clear();
}

void PlayMenuC::SetPresetsSensitive(bool sensitive) {
    thread_.AssertCurrent();
    for (int i = 0; i < presetCommands_.GetSize(); ++i) {
        static_cast<CommandC*>(presetCommands_[i])->SetSensitive(sensitive);
    }
}

}  // namespace controller
