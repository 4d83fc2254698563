// What holds the bands of a browser window: the browser asks it to show or hide one
// (WebBrowserI::ShowBrowserBar), and offers it the key messages of the window's thread before
// they are dispatched (WebBrowserC::TranslateAccelerator).
#pragma once

#include "platform/base/message.h"
#include "platform/com/guid.h"

namespace platform {

class BrowserBarHostI {
public:
    // Shows or hides the band of that class in this window; false when the window has none.
    virtual bool ShowBar(const GuidC& classId, bool show) = 0;
    // A message taken from the thread's queue; true when a band handled it (it is then not
    // dispatched again).
    virtual bool TranslateKey(const MessageC& message) = 0;

protected:
    ~BrowserBarHostI() = default;
};

}  // namespace platform
