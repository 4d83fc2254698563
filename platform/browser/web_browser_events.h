// The browser's event interface. Its sinks receive every event through DispatchI::Invoke
// (method) with these dispatch ids; the arguments, in their natural order:
//
// - DISPID_BEFORENAVIGATE2: the browser that navigates (kDispatch: the top-level browser or a
//   frame's), the address (kString), the flags given to Navigate2 (kInt32), the target frame
//   name given to Navigate2 (kString), the post data and the headers (both kEmpty), and the
//   cancel flag (kBoolRef, false): a sink that sets it stops the navigation, and nothing
//   further of it is fired. With several sinks the flag as the last sink left it counts.
// - DISPID_NAVIGATECOMPLETE2: the browser, the address. The new document is in place.
// - DISPID_DOCUMENTCOMPLETE: the browser, the address. The document and all its frames are
//   loaded; a framed page fires it for every frame (with the frame's browser) before it fires
//   it for itself.
// - DISPID_DOWNLOADCOMPLETE: no arguments; ends every navigation that was started through
//   Navigate2 (a frame loaded as part of its page ends with its DocumentComplete).
// - DISPID_ONQUIT: no arguments; the browser window is quitting.
//
// Events of a frame's browser go to the frame's own sinks and then to the sinks of every
// browser above it. All of them arrive on the browser's thread.
#pragma once

#include "platform/com/dispatch.h"

namespace platform {

inline constexpr DISPID DISPID_DOWNLOADCOMPLETE = 104;
inline constexpr DISPID DISPID_BEFORENAVIGATE2 = 250;
inline constexpr DISPID DISPID_NAVIGATECOMPLETE2 = 252;
inline constexpr DISPID DISPID_ONQUIT = 253;
inline constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;

// A sink answers this interface id (besides DispatchI) to be connected.
class WebBrowserEventsI : public DispatchI {
public:
    // {34A715A0-6587-11D0-924A-0020AFC7AC4D}
    static constexpr IID kIid = {
        0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
    using BaseI = DispatchI;

protected:
    ~WebBrowserEventsI() = default;
};

}  // namespace platform
