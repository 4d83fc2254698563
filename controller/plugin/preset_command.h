// The command of one option preset in the Play menu: its id is the preset file's path, its
// text the preset's name. Pressed, it applies the preset's options to the controller (the
// registry is not written) and starts a download without the Download Settings dialog.
#pragma once

#include <memory>
#include <string>

#include "host/command_api.h"

class DownloadCommandSetC;
class OptionSetC;

class PresetCommandC : public CommandC {
public:
    // `controller` outlives the command (it owns it).
    PresetCommandC(DownloadCommandSetC* controller, const std::string& name, std::string path);
    ~PresetCommandC() override;

    void Execute() override;

private:
    DownloadCommandSetC* const controller_;
    const std::string path_;
    // Loaded from the file on the first press and kept: a file changed later is read again
    // by the command that the next rebuild of the Play menu makes.
    std::unique_ptr<OptionSetC> options_;
};
