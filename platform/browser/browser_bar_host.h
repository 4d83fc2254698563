// What holds the bands of a browser window: the browser asks it to show or hide one
// (WebBrowserI::ShowBrowserBar).
#pragma once

#include "platform/com/guid.h"

namespace platform {

class BrowserBarHostI {
public:
    // Shows or hides the band of that class in this window; false when the window has none.
    virtual bool ShowBar(const GuidC& classId, bool show) = 0;

protected:
    ~BrowserBarHostI() = default;
};

}  // namespace platform
