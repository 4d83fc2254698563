// The controller's Play control: a plain button without option presets, else a menu button
// whose menu holds one button per preset, each bound to a preset command.
#include "controller/plugin/download_command_set.h"
#include "controller/plugin/preset_command.h"

void DownloadCommandSetC::OnToolBandCreated() {
    BuildPlayControl();
}

void DownloadCommandSetC::BuildPlayControl() {
    RemovePresetControls();
    for (size_t i = 0; presets_ && i < presets_->GetCount(); ++i) {
        const OptionPresetC* preset = presets_->GetAt(i);
        auto* command = new PresetCommandC(this, preset->GetName(), preset->GetPath());
        if (!AddCommand(command)) {
            delete command;  // a command of that id exists already
            continue;
        }
        presetCommands_.AddCommand(command);
    }
    if (toolbar_ == nullptr) {
        return;
    }
    ControlContainerI* container = toolbar_->GetContainer();
    const bool wantMenu = presetCommands_.GetSize() > 0;
    if (playControl_ != nullptr && (playControl_->GetType() == kControlMenu) != wantMenu) {
        container->RemoveControl(playControl_);
        playControl_ = nullptr;
    }
    if (playControl_ == nullptr) {
        CommandC* play = commands_[kPlay];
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

void DownloadCommandSetC::RemovePresetControls() {
    if (playControl_ == nullptr || playControl_->GetType() != kControlMenu) {
        return;
    }
    ControlContainerI* menu = playControl_->GetContainer();
    for (int i = 0; i < presetControls_.GetSize(); ++i) {
        menu->RemoveControl(presetControls_[i]);
    }
    presetControls_.Clear();
    for (int i = 0; i < presetCommands_.GetSize(); ++i) {
        DeleteCommand(static_cast<CommandC*>(presetCommands_[i]));
    }
    presetCommands_.Clear();
}

void DownloadCommandSetC::SetPresetsSensitive(bool sensitive) {
    for (int i = 0; i < presetCommands_.GetSize(); ++i) {
        static_cast<CommandC*>(presetCommands_[i])->SetSensitive(sensitive);
    }
}
