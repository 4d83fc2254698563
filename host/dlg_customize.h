// The Customize dialog: a check list of the stored layout's top-level controls (all but the
// logo menu); OK writes the checks into the stored copy as `disabled` attributes.
#pragma once

#include <vector>

#include "platform/ui/check_list_box.h"
#include "platform/ui/dialog.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_node.h"

namespace host {

class ToolBandContextC;

class DlgCustomizeC final : public platform::DialogC {
public:
    static constexpr uint32_t kTemplateId = 501;
    static constexpr uint32_t kListId = 5001;

    DlgCustomizeC(ToolBandContextC* context, platform::WindowHandle owner);

    // Whether OK saved the user's choices.
    bool IsApplied() const { return applied_; }

private:
    bool OnInitDialog() override;
    // A failed save is reported and the dialog stays open, so that nothing is lost.
    void OnOK() override;

    ToolBandContextC* context_;
    platform::CheckListBoxC list_;
    platform::XmlDocumentC stored_;
    // The element of each entry, in the list's order.
    std::vector<platform::XmlNodeC> elements_;
    bool applied_ = false;
};

}  // namespace host
