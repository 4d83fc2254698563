/*
 * Sets or unsets one variable for a scope. The constructor copies any old value into saved_ before
 * changing it, and the destructor hands saved_ back to SetEnv, which unsets the variable when
 * nothing was saved.
 */
#include "tests/support/scoped_env.h"

#include <cstdlib>

namespace test_support {

void SetEnv(const char* name, const std::optional<std::string>& value) {
    if (value.has_value()) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnvC::ScopedEnvC(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        saved_ = old;
    }
    SetEnv(name_, value);
}

ScopedEnvC::~ScopedEnvC() {
    SetEnv(name_, saved_);
}

}  // namespace test_support
