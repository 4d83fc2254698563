// Sets an environment variable for the life of the object (or unsets it for no value) and puts
// the old value back, or removes the variable again when it had none.
#pragma once

#include <optional>
#include <string>

namespace test_support {

class ScopedEnvC {
public:
    ScopedEnvC(const char* name, const std::optional<std::string>& value);
    ~ScopedEnvC();
    ScopedEnvC(const ScopedEnvC&) = delete;
    ScopedEnvC& operator=(const ScopedEnvC&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// Sets the variable to the value, or unsets it for no value.
void SetEnv(const char* name, const std::optional<std::string>& value);

}  // namespace test_support
