/*
 * A preset's command loads the preset file into an option set on its first successful press, with
 * the download options added for the frame, and hands that set to the target on every press.
 */
#include "controller/plugin/preset_command.h"

#include "controller/download_options.h"
#include "controller/option_set.h"
#include "controller/plugin/plugin_window.h"

namespace controller {

PresetCommandC::PresetCommandC(const PluginWindowC& window, PresetTargetI& target,
                               const std::string& name, std::string path)
    : window_(window), target_(target), path_(std::move(path)) {
    SetId(path_.c_str());
    SetCmdText(this, name.c_str());
    SetSensitive(true);
}

PresetCommandC::~PresetCommandC() = default;

void PresetCommandC::Execute() {
    window_.thread.AssertCurrent();
    if (!options_) {
        std::unique_ptr<OptionSetC> options =
            CreateOptionSet(kProductKey, window_.modulePath, "options.htm");
        AddDownloadOptions(options.get(), window_.frame);
        // A failed load leaves options_ empty and skips the target, so the next press reads the
        // file again.
        if (options->LoadXml(path_) == OptionFileLoad::kFailed) {
            return;
        }
        options_ = std::move(options);
    }
    target_.PlayWithOptions(options_.get());
}

}  // namespace controller
