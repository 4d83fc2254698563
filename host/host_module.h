// The host library as a module: its handle, through which its resources are found, and the
// full path and folder of its file, known from the moment the library is loaded.
#pragma once

#include <string>

#include "platform/base/module.h"

namespace host {

// The host library's module handle (the program's, when the host code is linked into a
// program).
platform::ModuleHandle GetHostModuleHandle();

// The full path of the host library's file, and its folder (the path before its last "/").
// Empty when they cannot be found.
const std::string& GetHostModulePath();
const std::string& GetHostModuleFolder();

}  // namespace host
