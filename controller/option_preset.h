// One option preset: an option file in the presets folder, named after the file without its
// extension, whose options are the user's current options with the file's values laid over
// them. The options are loaded on first use and kept until the file changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controller/option_set.h"
#include "engine/util/file_info.h"
#include "platform/base/window_handle.h"

namespace controller {

class OptionPresetC {
public:
    // `owner` is the window that the preset's list editors belong to; `generation` the scan that
    // made it.
    OptionPresetC(platform::WindowHandle owner, std::string path, uint64_t generation);

    const std::string& GetName() const { return name_; }
    const std::string& GetPath() const { return path_; }
    // The last scan that found the file.
    uint64_t GetLastSeen() const { return lastSeen_; }
    // Found by the scan `generation`: options of a file written since they were loaded go.
    void Touch(uint64_t generation);
    // The options; none when the file does not load as an options file.
    OptionSetC* GetOptions();

private:
    void DropStaleOptions();

    const platform::WindowHandle owner_;
    const std::string path_;
    const std::string name_;
    std::unique_ptr<OptionSetC> options_;
    engine::FileStampC loaded_;  // the file's state when its options were loaded
    uint64_t lastSeen_;
};

}  // namespace controller
