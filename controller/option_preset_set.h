// The option presets of the presets folder, in the order in which scans first found them,
// rescanned whenever the names in the folder change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controller/option_preset.h"
#include "engine/util/folder_watcher.h"

namespace controller {

class OptionPresetSetC final : public engine::FolderListenerI {
public:
    explicit OptionPresetSetC(platform::WindowHandle owner);
    ~OptionPresetSetC();
    OptionPresetSetC(const OptionPresetSetC&) = delete;
    OptionPresetSetC& operator=(const OptionPresetSetC&) = delete;

    // Watches the folder (reports come on this thread while it takes messages, at most
    // `reportIntervalMs` after a change) and scans it once.
    void StartWatching(const std::string& folder,
                       uint32_t reportIntervalMs = engine::kFolderReportIntervalMs);
    // Finds the "*.xml" files of the folder (any letter case): new files become presets at the
    // end, presets whose files are gone are dropped.
    void Rescan(const std::string& folder);
    void OnFolderChanged(const std::string& folder) override { Rescan(folder); }

    size_t GetCount() const { return presets_.size(); }
    OptionPresetC* GetAt(size_t index) const { return presets_.at(index).get(); }
    // Compared byte for byte; none when not found, and for no name.
    OptionPresetC* FindByName(const std::string& name) const;
    std::string FindPathByName(const std::string& name) const;
    // The preset whose name + ".xml" is the file name.
    OptionPresetC* FindByFileName(const std::string& fileName) const;
    // The name of the first preset whose crawl options and folder flag equal the set's; empty
    // when none does. Presets whose files do not load are passed over.
    std::string FindMatchingPreset(const OptionSetC& set) const;

private:
    const platform::WindowHandle owner_;
    std::vector<std::unique_ptr<OptionPresetC>> presets_;
    uint64_t generation_ = 0;
    std::unique_ptr<engine::FolderWatcherI> watcher_;
    uint32_t watchId_ = 0;
};

}  // namespace controller
