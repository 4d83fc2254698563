/*
 * Keeps a list of presets in step with the .xml files of one folder. StartWatching registers this
 * object with a folder watcher, whose change reports call Rescan. Each rescan raises a generation
 * counter, touches or appends presets for the files it finds, and erases those it did not see.
 * Lookups go by preset name or by file name. FindMatchingPreset compares the crawl options of each
 * loadable preset with those of a given set.
 */
#include "controller/option_preset_set.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "controller/download_options.h"
#include "controller/option_names.h"

using engine::CrawlOptionsC;
using engine::CreateFolderWatcher;

namespace controller {

namespace {

// The names of the entries of the folder that end in ".xml" in any letter case, sorted.
std::vector<std::string> FindXmlFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".xml") == 0) {
            names.push_back(name);
        }
    }
    // Sorted, so the new files of one scan are appended in name order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

OptionPresetSetC::OptionPresetSetC(platform::WindowHandle owner) : owner_(owner) {}

OptionPresetSetC::~OptionPresetSetC() {
    presets_.clear();
    // watchId_ stays 0 until StartWatching has registered with a watcher.
    if (watcher_ && watchId_ > 0) {
        watcher_->Remove(watchId_);
    }
}

void OptionPresetSetC::StartWatching(const std::string& folder, uint32_t reportIntervalMs) {
    watcher_ = CreateFolderWatcher(reportIntervalMs);
    watchId_ = watcher_->Add(folder, this);
    Rescan(folder);
}

void OptionPresetSetC::Rescan(const std::string& folder) {
    // Presets found in this scan take the new generation, and any preset still holding an older
    // one is erased below. For example, if scan 3 finds only "A.xml", a preset last seen in scan 2
    // is dropped.
    const uint64_t generation = ++generation_;
    for (const std::string& name : FindXmlFiles(folder)) {
        if (OptionPresetC* preset = FindByFileName(name)) {
            preset->Touch(generation);
        } else {
            presets_.push_back(
                std::make_unique<OptionPresetC>(owner_, folder + "/" + name, generation));
        }
    }
    std::erase_if(presets_, [generation](const std::unique_ptr<OptionPresetC>& preset) {
        return preset->GetLastSeen() < generation;
    });
}

OptionPresetC* OptionPresetSetC::FindByName(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& preset : presets_) {
        if (preset->GetName() == name) {
            return preset.get();
        }
    }
    return nullptr;
}

std::string OptionPresetSetC::FindPathByName(const std::string& name) const {
    const OptionPresetC* preset = FindByName(name);
    return preset != nullptr ? preset->GetPath() : std::string();
}

OptionPresetC* OptionPresetSetC::FindByFileName(const std::string& fileName) const {
    for (const auto& preset : presets_) {
        if (preset->GetName() + ".xml" == fileName) {
            return preset.get();
        }
    }
    return nullptr;
}

std::string OptionPresetSetC::FindMatchingPreset(const OptionSetC& set) const {
    // The sets are compared through the crawl options they map to, plus the folder flag, rather
    // than option by option. So two sets that differ only in options that OptionsToCrawlOptions
    // does not carry still match.
    CrawlOptionsC own;
    OptionsToCrawlOptions(set, &own);
    const bool ownDirs = set.GetBool(kOptionMaintainDirs);
    for (const auto& preset : presets_) {
        // GetOptions may load the preset's file from disk here on first use, or again after the
        // file has changed.
        const OptionSetC* options = preset->GetOptions();
        if (options == nullptr) {
            continue;
        }
        CrawlOptionsC theirs;
        OptionsToCrawlOptions(*options, &theirs);
        if (theirs == own && options->GetBool(kOptionMaintainDirs) == ownDirs) {
            return preset->GetName();
        }
    }
    return {};
}

}  // namespace controller
