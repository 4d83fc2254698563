// Type libraries: the description of a module's component classes and interfaces, a resource
// of type "TYPELIB" of the module, and its registration as the registry entries that let other
// code find it.
//
// The resource is an XML document of our own:
//
//   <typelib id="{...}" version="1.0" name="..." help="...">
//     <import name="..."/>
//     <interface id="{...}" name="..." help="..." dual="true" base="IDispatch"/>
//     <coclass id="{...}" name="..." help="..." default="interface name"/>
//   </typelib>
//
// Registering writes, under HKEY_CLASSES_ROOT:
// - "TypeLib\{id}\<version>" = the help text, with "0\win32" = the module's path, "FLAGS" = "0"
//   and "HELPDIR" = the module's folder;
// - for each interface "Interface\{iid}" = its name, with "ProxyStubClsid32" and
//   "ProxyStubClsid" = the automation marshaler's class id, and "TypeLib" = the library id
//   with the value "Version" = the version.
// Unregistering removes those keys again ("TypeLib\{id}" when no other version is left).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/module.h"
#include "platform/com/hresult.h"

namespace platform {

// The type library could not be read.
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = static_cast<HRESULT>(0x80029C4A);

// {00020424-0000-0000-C000-000000000046}: marshals interfaces described by a type library.
inline constexpr char kAutomationMarshalerClassId[] = "{00020424-0000-0000-C000-000000000046}";

// Registers the type library that is resource `id` of the module. TYPE_E_CANTLOADLIBRARY when
// the module has no such resource or it is malformed.
HRESULT RegisterTypeLibrary(ModuleHandle module, uint32_t id);

// Removes its registration; fails (with the registry's status) when it was not registered.
HRESULT UnregisterTypeLibrary(ModuleHandle module, uint32_t id);

}  // namespace platform
