// What a control implements to follow its command: the command calls these after each change,
// and the observer reads the new values back from the command.
#pragma once

#include "host/host_export.h"

namespace host {

class FM_HOST_API CommandObserverI {
public:
    virtual ~CommandObserverI() = default;
    virtual void OnSensitiveChanged() = 0;
    virtual void OnBitmapChanged() = 0;
    virtual void OnToolTipChanged() = 0;
    virtual void OnTextChanged() = 0;
    virtual void OnSelectionChanged() = 0;
    virtual void OnStateChanged() = 0;
};

}  // namespace host
