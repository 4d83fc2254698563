// The registrar: applies a registry script, a resource of type "REGISTRY" of a module, to the
// registry, or takes it out again.
//
// A script is an XML document of our own:
//
//   <registry>
//     <root name="HKCR|HKCU|HKLM">
//       <key name="..." [default="..."] [keep="true"] [removeFirst="true"] [onlyIfOwn="true"]>
//         <value name="..." type="string|binary|dword" data="..."/>
//         <key .../>
//       </key>
//     </root>
//   </registry>
//
// "%NAME%" in a name, a default or a string value is replaced by the text given for NAME
// ("%%" is "%"). Registering creates every key (a key marked removeFirst is deleted with its
// subkeys first), sets its default value (a string) and its values: binary data is written as
// pairs of hexadecimal digits, a dword in decimal. Unregistering deletes every key that is not
// kept with all its subkeys, and of a kept key only the values the script names and the keys
// below it that are not kept. A key marked onlyIfOwn (it needs a default and cannot be kept) is
// the script's only while its default value is the script's: one that another registration
// wrote over (another library's path) stays, and counts as a key that is not there.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/base/module.h"
#include "platform/com/hresult.h"

namespace platform {

// The script's text could not be read: a malformed script.
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);

// A failure of the registry as a status code.
constexpr HRESULT HResultFromRegistryError(int32_t error) {
    return error == 0
               ? S_OK
               : static_cast<HRESULT>(0x80070000u | (static_cast<uint32_t>(error) & 0xFFFFu));
}

using RegistrarReplacements = std::map<std::string, std::string>;

// Applies (`doRegister`) or takes out the script. E_FAIL when the module has no such resource;
// DISP_E_EXCEPTION for a malformed script, before anything is written. Unregistering counts a
// key or value that is already gone as removed and goes on past failures, giving the first; it
// fails with the status of a missing key only when nothing the script names was there (the
// script was not registered).
HRESULT UpdateRegistryFromResource(ModuleHandle module, uint32_t id, bool doRegister,
                                   const RegistrarReplacements& replacements);

// The same for the text of a script.
HRESULT UpdateRegistryFromScript(const std::string& script, bool doRegister,
                                 const RegistrarReplacements& replacements);

}  // namespace platform
