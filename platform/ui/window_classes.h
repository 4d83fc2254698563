// The registered window classes.
#pragma once

#include <string>

#include "platform/ui/window.h"

namespace platform {

// Registers a class as RegisterWindowClass does, without first making sure that the standard
// classes are registered (it is how they are).
bool AddWindowClass(const std::string& className, WindowProc proc);

// The procedure that windows of the class start with; empty when the class is unknown.
WindowProc FindWindowClassProc(const std::string& className);

// Whether two names are equal without regard to ASCII case.
bool EqualNoCase(const std::string& a, const char* b);

}  // namespace platform
