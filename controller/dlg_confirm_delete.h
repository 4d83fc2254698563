// Confirm Delete: asks whether a file or a gallery is to be deleted, optionally with a box that
// stops the question for the rest of the gallery.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

namespace controller {

class DlgConfirmDeleteC final : public platform::DialogC {
public:
    static constexpr uint32_t kTemplateId = 151;
    static constexpr uint32_t kMessage = 1067;
    static constexpr uint32_t kDontAskBox = 1068;

    // The template comes from the plug-in's resources.
    explicit DlgConfirmDeleteC(platform::WindowHandle owner);

    std::string message;
    bool hideDontAskBox = false;
    // Set by OK: whether the box was checked.
    bool dontAskAgain = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

}  // namespace controller
