/*
 * Keeps per thread a pointer to the innermost scope's address string, which must outlive its
 * scope; each scope restores the pointer it replaced.
 */
#include "platform/browser/script_caller.h"

namespace platform {
namespace {

thread_local const std::string* tCaller = nullptr;

}  // namespace

std::string GetScriptCallerAddress() {
    return tCaller != nullptr ? *tCaller : std::string();
}

ScriptCallerScopeC::ScriptCallerScopeC(const std::string& address) : outer_(tCaller) {
    tCaller = &address;
}

ScriptCallerScopeC::~ScriptCallerScopeC() {
    tCaller = outer_;
}

}  // namespace platform
