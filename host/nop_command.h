// "ToolBand.Nop": the host's command that does nothing, for layout elements without a command.
#pragma once

#include "host/command.h"

namespace host {

class NopCommandC : public CommandC {
public:
    static constexpr char kId[] = "ToolBand.Nop";

    NopCommandC() {
        SetId(kId);
        SetSensitive(true);
    }
};

}  // namespace host
