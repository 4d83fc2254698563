// Protected mode and the places where this process may keep its own settings and files.
//
// In protected mode the process runs with low rights and may write only where the browser
// allows. Every call asks the platform again; nothing is kept.
#pragma once

#include <string>

#include "platform/registry/registry.h"

namespace engine {

// True when the process runs in protected mode: only on Windows version class 5, and then when
// the browser's probe says so or refuses the question with E_ACCESSDENIED.
bool IsProtectedMode();

// The root for the current user's values: HKEY_CURRENT_USER, or in protected mode the user's
// writable root when the browser gives one. A caller that gets a handle other than
// HKEY_CURRENT_USER itself closes it with RegCloseKey.
platform::HKEY GetWriteableUserKey();

// The folder in which the plug-in may keep its own files: in protected mode the browser's
// writable Internet cache folder; otherwise (or when that gives nothing) the user's
// application-data folder, created when missing. Empty when there is none.
std::string GetWriteableDataFolder();

}  // namespace engine
