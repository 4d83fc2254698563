// A separator on the toolbar or a separator line in a menu: no command, 6 pixels wide.
#pragma once

#include "host/control.h"

namespace host {

class SeparatorControlC final : public ControlC {
public:
    SeparatorControlC() : ControlC(nullptr, {}) { width_ = 6; }

    int GetType() override { return kControlSeparator; }
    void SetWidth(int) override {}
};

}  // namespace host
