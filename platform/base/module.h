// Modules: the program and the shared libraries loaded into the process. A module is known by its
// handle, the address at which it is loaded; the null handle stands for the program itself.
#pragma once

#include <string>

namespace platform {

using ModuleHandle = const void*;

// The module that contains the address (code or data); null when no module does.
ModuleHandle GetModuleHandleFromAddress(const void* address);

// The full path of the module's file; the program's own path for the null handle. Empty when the
// handle is no module.
std::string GetModuleFileName(ModuleHandle module);

// Loads a shared library (or takes one more use of it when it is loaded) and gives its handle;
// null when it cannot be loaded. The system libraries "MSHTML.DLL", "KERNEL32.DLL" and
// "USER32.DLL" (any case) are the platform library, which provides their functions.
ModuleHandle LoadLibrary(const std::string& path);

// The address of an exported symbol of a loaded module; null when it has none.
void* GetProcAddress(ModuleHandle module, const char* name);

// Gives up one use of a library loaded with LoadLibrary; the last one unloads it.
bool FreeLibrary(ModuleHandle module);

}  // namespace platform
