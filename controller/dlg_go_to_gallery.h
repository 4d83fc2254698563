// Go To Gallery: a person picks one of the store's galleries from a list.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

namespace galleries {
class GalleryStoreI;
}  // namespace galleries

namespace controller {

class DlgGoToGalleryC final : public platform::DialogC {
public:
    static constexpr uint32_t kTemplateId = 512;
    static constexpr uint32_t kGalleryCombo = 1054;

    // The store is not owned; the template comes from the plug-in's resources.
    DlgGoToGalleryC(galleries::GalleryStoreI* store, platform::WindowHandle owner);

    // The gallery chosen: set by a change of the selection and by OK; empty when the store has
    // no galleries.
    std::string galleryName;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(uint32_t id, uint32_t code, platform::WindowHandle control) override;

private:
    std::string SelectedName() const;

    galleries::GalleryStoreI* store_;
};

}  // namespace controller
