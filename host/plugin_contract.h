// The contract between the host and a plug-in library: a library in the host library's folder
// that exports CreateCommandSet is a plug-in. The host calls it with the browser's frame window,
// the web browser and the toolbar (the plug-in may keep all three until its set's Quit), and
// hands the set back to the library's DeleteCommandSet before it unloads the library. A null
// set declines.
#pragma once

#include "platform/base/window_handle.h"

namespace platform {
class WebBrowserI;
}

namespace host {

class CommandSetI;
class ToolBarI;

// How a plug-in declares its two exports.
#define FM_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

inline constexpr char kCreateCommandSetExport[] = "CreateCommandSet";
inline constexpr char kDeleteCommandSetExport[] = "DeleteCommandSet";

using CreateCommandSetFn = CommandSetI* (*)(platform::WindowHandle frame,
                                            platform::WebBrowserI* browser, ToolBarI* toolbar);
using DeleteCommandSetFn = void (*)(CommandSetI* set);

}  // namespace host
