// The page whose script is calling out into an object of the late-bound interface: an object
// that page script reaches (a script property of a window) can ask from which page the call
// comes, while the call runs on the page's thread.
#pragma once

#include <string>

namespace platform {

// The address of the page whose script makes the call running on this thread; empty outside
// such a call.
std::string GetScriptCallerAddress();

// Names the calling page for the calls made while it lives (nested scopes restore the outer).
class ScriptCallerScopeC {
public:
    explicit ScriptCallerScopeC(const std::string& address);
    ~ScriptCallerScopeC();
    ScriptCallerScopeC(const ScriptCallerScopeC&) = delete;
    ScriptCallerScopeC& operator=(const ScriptCallerScopeC&) = delete;

private:
    const std::string* outer_;
};

}  // namespace platform
