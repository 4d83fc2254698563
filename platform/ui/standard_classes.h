// The window classes of the platform's own controls ("Button", "Edit", "ToolbarWindow32", ...),
// registered once per process before the first class is looked up.
#pragma once

namespace platform {

void RegisterStandardClasses();

}  // namespace platform
