// The command of one option preset in the Play menu: its id is the preset file's path, its
// text the preset's name. Pressed, it hands the preset's options to its target (the registry is
// not written), which starts a download with them without the Download Settings dialog.
#pragma once

#include <memory>
#include <string>

#include "host/command_api.h"

namespace controller {

class OptionSetC;
struct PluginWindowC;

// What a preset command plays.
class PresetTargetI {
public:
    // Follows the options of the set and starts as a press of Play without the dialog does.
    virtual void PlayWithOptions(const OptionSetC* options) = 0;

protected:
    ~PresetTargetI() = default;
};

class PresetCommandC : public host::CommandC {
public:
    // `window` (the module path and frame of the options) and `target` outlive the command.
    PresetCommandC(const PluginWindowC& window, PresetTargetI& target, const std::string& name,
                   std::string path);
    ~PresetCommandC() override;

    void Execute() override;

private:
    const PluginWindowC& window_;
    PresetTargetI& target_;
    const std::string path_;
    // Loaded from the file on the first press and kept: a file changed later is read again
    // by the command that the next rebuild of the Play menu makes.
    std::unique_ptr<OptionSetC> options_;
};

}  // namespace controller
