/*
 * Loads a preset's options on demand and drops them once the file's stamp no longer matches the
 * one taken when they were loaded. GetOptions builds a fresh set on the product key, adds the
 * download options, then lays the file over it. Touch, called by each folder scan, makes the same
 * staleness check and records the scan's generation.
 */
#include "controller/option_preset.h"

#include "controller/download_options.h"

using engine::FileStampC;
using engine::ReadFileStamp;

namespace controller {

namespace {

// Takes the text after the last slash or backslash and cuts it at its last dot. For example,
// "presets/Fast.v2.xml" gives "Fast.v2"; a name without a dot stays whole.
std::string PresetName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

}  // namespace

OptionPresetC::OptionPresetC(platform::WindowHandle owner, std::string path, uint64_t generation)
    : owner_(owner), path_(std::move(path)), name_(PresetName(path_)), lastSeen_(generation) {}

void OptionPresetC::DropStaleOptions() {
    FileStampC now;
    // A file whose stamp can no longer be read counts as changed, so its options are dropped as
    // well.
    if (options_ && (!ReadFileStamp(path_, &now) || now != loaded_)) {
        options_.reset();
    }
}

void OptionPresetC::Touch(uint64_t generation) {
    DropStaleOptions();
    lastSeen_ = generation;
}

OptionSetC* OptionPresetC::GetOptions() {
    DropStaleOptions();
    if (!options_) {
        // The stamp is taken before the load, so a write during the load leaves a stamp that
        // differs at the next check.
        if (!ReadFileStamp(path_, &loaded_)) {
            loaded_ = {};
        }
        std::unique_ptr<OptionSetC> options = CreateOptionSet(kProductKey, {}, {});
        AddDownloadOptions(options.get(), owner_);
        // A failed load leaves options_ empty, so the next call tries again. A partial load is
        // kept.
        if (options->LoadXml(path_) == OptionFileLoad::kFailed) {
            return nullptr;
        }
        options_ = std::move(options);
    }
    return options_.get();
}

}  // namespace controller
