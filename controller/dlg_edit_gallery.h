// Edit Gallery: the name, the file name pattern, the category, the keywords and the comments of
// a gallery, shown and read back. OK passes only a name that a person may give a gallery, since
// the caller renames the gallery's folder with it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

namespace controller {

class DlgEditGalleryC final : public platform::DialogC {
public:
    static constexpr uint32_t kTemplateId = 129;
    static constexpr uint32_t kGalleryName = 1015;
    static constexpr uint32_t kFileName = 1016;
    static constexpr uint32_t kRenameAllFiles = 1014;
    static constexpr uint32_t kCategory = 1018;
    static constexpr uint32_t kKeywords = 1022;
    static constexpr uint32_t kComments = 1063;

    // The template comes from the plug-in's resources.
    explicit DlgEditGalleryC(platform::WindowHandle owner);

    std::string galleryName;
    std::string fileName;
    bool renameAllFiles = false;
    std::string category;
    std::string keywords;
    std::string comments;

protected:
    void DoDataExchange(platform::DataExchangeC& exchange) override;
    bool OnCommand(uint32_t id, uint32_t code, platform::WindowHandle control) override;
    void OnOK() override;

private:
    // OK only for a name a gallery may have.
    void UpdateOk();
};

}  // namespace controller
