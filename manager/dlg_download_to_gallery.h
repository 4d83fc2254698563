// The Download To Gallery dialog: a person names the gallery a starting download goes into,
// choosing one of the store's galleries or typing a new name. The name last confirmed is kept as
// "LastGallery" under the product key and offered next time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

namespace galleries {
class GalleryStoreI;
}  // namespace galleries

namespace manager {

class DlgDownloadToGalleryC final : public platform::DialogC {
public:
    static constexpr uint32_t kTemplateId = 144;
    static constexpr uint32_t kGalleryCombo = 1054;
    // A typed name is cut after this many bytes.
    static constexpr size_t kMaxNameLength = 260;

    DlgDownloadToGalleryC(galleries::GalleryStoreI* store, platform::WindowHandle parent);

    std::string GetName() const { return name_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(uint32_t id, uint32_t code, platform::WindowHandle control) override;

private:
    // OK only for a name a gallery may have.
    void UpdateOk();

    galleries::GalleryStoreI* store_;
    std::string name_;
};

// Shows the dialog over the store's galleries, owned by `parent`. True with the chosen name when
// the person confirms one.
bool AskDownloadToGallery(platform::WindowHandle parent, galleries::GalleryStoreI* store,
                          std::string* name);

}  // namespace manager
