// Whether the toolbar is shown for the first time for this user: the string value "FirstRun"
// under the settings key.
#pragma once

#include <string>

#include "platform/registry/registry.h"

namespace host {

// True when "FirstRun" is missing or empty; then it is written as "No", so that the next call
// gives false.
bool IsFirstRun(platform::HKEY root, const std::string& key);

}  // namespace host
