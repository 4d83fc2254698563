// The Download Settings dialog: the crawl options of one download of the current page, the
// gallery it goes into, and the option presets to compare with, apply and save. The options
// record, the caller's flags, the gallery name and "LastGallery" change only by Download. What
// the dialog shows is written to the registry as the user's download options whenever it is
// compared with the presets: on opening and after a preset was saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/dialog.h"

namespace engine {
class CrawlOptionsC;
}  // namespace engine
namespace galleries {
class GalleryStoreI;
}  // namespace galleries

namespace platform {
class WebBrowserI;
}

namespace controller {

class DownloadSettingsC;
class OptionPresetSetC;
class OptionSetC;

// What the dialog works on; none of it is owned.
struct DownloadSettingsContextC {
    DownloadSettingsC* settings = nullptr;      // read on opening, written by Download
    galleries::GalleryStoreI* store = nullptr;  // the galleries offered
    OptionPresetSetC* presets = nullptr;        // the presets offered
    std::string presetFolder;                   // where the presets lie and new ones are saved
    platform::WindowHandle frame = nullptr;     // the browser's frame window: the owner
    platform::WebBrowserI* browser = nullptr;   // the page whose links "Show links..." lists
};

class DlgDownloadSettingsC final : public platform::DialogC {
public:
    static constexpr uint32_t kTemplateId = 152;
    static constexpr uint32_t kSameServer = 1068;
    static constexpr uint32_t kOpenManager = 1111;
    static constexpr uint32_t kMaintainDirs = 1092;
    static constexpr uint32_t kResetStatistics = 1102;
    static constexpr uint32_t kEnabledTypes = 1069;
    static constexpr uint32_t kAddType = 1071;
    static constexpr uint32_t kRemoveType = 1072;
    static constexpr uint32_t kDisabledTypes = 1070;
    static constexpr uint32_t kEditTypes = 1074;
    static constexpr uint32_t kRequired = 1090;
    static constexpr uint32_t kSkipped = 1093;
    static constexpr uint32_t kPriority = 1095;
    static constexpr uint32_t kMinFileSize = 1081;
    static constexpr uint32_t kMaxFileSize = 1082;
    static constexpr uint32_t kMinWidth = 1083;
    static constexpr uint32_t kMinHeight = 1084;
    static constexpr uint32_t kShowLinks = 1097;
    static constexpr uint32_t kGallery = 1089;
    static constexpr uint32_t kPresets = 1075;
    static constexpr uint32_t kSavePreset = 1099;
    static constexpr uint32_t kDepth = 1100;
    static constexpr char kAutoGallery[] = "(auto)";

    DlgDownloadSettingsC(const DownloadSettingsContextC& context, bool* openManager,
                         bool* resetStatistics);
    ~DlgDownloadSettingsC() override;

    // The gallery chosen by Download; empty for "(auto)".
    const std::string& GetGalleryName() const { return galleryName_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(uint32_t id, uint32_t code, platform::WindowHandle control) override;

private:
    void ShowCrawlOptions(const engine::CrawlOptionsC& options, bool maintainDirs);
    void ReadCrawlOptions(engine::CrawlOptionsC* options, bool* maintainDirs) const;
    // Lays what the dialog shows over the dialog's options and writes them to the registry.
    void StoreShownOptions();
    // Stores what the dialog shows and selects the preset whose options equal it; none when no
    // preset does.
    void SelectMatchingPreset();
    void OnEnabledSelection();
    void OnDisabledSelection();
    void MoveSelected(uint32_t fromId, uint32_t toId);
    void EditDisabledTypes();
    void OnPresetChosen();
    void SavePreset();
    void ShowLinks();

    DownloadSettingsContextC context_;
    bool* openManager_;
    bool* resetStatistics_;
    // The download options as stored, with what the dialog shows laid over them for comparing
    // with the presets and for saving a preset.
    std::unique_ptr<OptionSetC> options_;
    std::string galleryName_;
};

// Shows the dialog owned by the context's frame window; true when it ended with Download, and
// only then the flags, the gallery name (empty for "(auto)") and the settings were changed.
bool RunDownloadSettingsDialog(const DownloadSettingsContextC& context, bool* openManager,
                               bool* resetStatistics, std::string* galleryName);

}  // namespace controller
