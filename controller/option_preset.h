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
    // What tells one state of the file from another: its last-write time and, because a save
    // puts a whole new file in place, its identity and size (two saves within the file system's
    // time step, or a file put in place with its old time, keep the time).
    struct StampC {
        FileTime time = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        bool operator==(const StampC&) const = default;
    };
    // The file's state now; false when it cannot be read.
    bool ReadStamp(StampC* stamp) const;
    void DropStaleOptions();

    const platform::WindowHandle owner_;
    const std::string path_;
    const std::string name_;
    std::unique_ptr<OptionSetC> options_;
    StampC loaded_;  // the file's state when its options were loaded
    uint64_t lastSeen_;
};
