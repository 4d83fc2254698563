// "ToolBand.ToolbarLayout": runs the Customize dialog and shows the toolbar's controls again
// as the user chose. The toolbar and the frame are the context's at that moment: a band that
// takes another site makes another toolbar.
#pragma once

#include "host/command.h"

namespace host {

class ToolBandContextC;

class ToolBarWindowsI;

class ToolbarLayoutCommandC final : public CommandC {
public:
    static constexpr char kId[] = "ToolBand.ToolbarLayout";

    ToolbarLayoutCommandC(ToolBarWindowsI* windows, ToolBandContextC* context);

    void Execute() override;

private:
    ToolBarWindowsI* windows_;
    ToolBandContextC* context_;
};

}  // namespace host
