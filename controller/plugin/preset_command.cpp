#include "controller/plugin/preset_command.h"

#include "controller/download_options.h"
#include "controller/option_set.h"
#include "controller/plugin/download_command_set.h"

PresetCommandC::PresetCommandC(DownloadCommandSetC* controller, const std::string& name,
                               std::string path)
    : controller_(controller), path_(std::move(path)) {
    SetId(path_.c_str());
    SetCmdText(this, name.c_str());
    SetSensitive(true);
}

PresetCommandC::~PresetCommandC() = default;

void PresetCommandC::Execute() {
    if (!options_) {
        std::unique_ptr<OptionSetC> options =
            CreateOptionSet(kProductKey, controller_->GetModulePath(), "options.htm");
        AddDownloadOptions(options.get(), controller_->GetFrameWindow());
        if (options->LoadXml(path_) == OptionFileLoad::kFailed) {
            return;
        }
        options_ = std::move(options);
    }
    controller_->ApplyOptions(options_.get());
    controller_->Play(false);
}
