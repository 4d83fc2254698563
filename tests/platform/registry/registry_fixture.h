// A fixture that gives every test its own hive folders, and small helpers for the tests of the
// registry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace registry_test {

using platform::ScopedKeyC;
using test_support::ScopedEnvC;
using test_support::SetEnv;

// The bytes of a text, with its terminating NUL when asked.
std::vector<uint8_t> Bytes(const std::string& text, bool with_nul = true);

// The text of a REG_SZ value without its terminating NUL; "<error N>" when the query fails,
// "<not a string>" for another type or a block without the NUL.
std::string QueryText(platform::HKEY key, const std::string& name);

// Points the user's and the machine's hive folders at "user" and "machine" in a scratch
// folder for the test's duration.
class RegistryTest : public ::testing::Test {
protected:
    RegistryTest()
        : user_env_("FETCHMERE_USER_DIR", UserDir()),
          machine_env_("FETCHMERE_MACHINE_DIR", MachineDir()) {}

    // Sets a REG_SZ value with its terminating NUL.
    static void SetText(platform::HKEY key, const std::string& name, const std::string& text) {
        ASSERT_EQ(platform::RegSetValue(key, name, platform::REG_SZ, Bytes(text)),
                  platform::ERROR_SUCCESS);
    }

    std::string UserDir() const { return scratch_.File("user"); }
    std::string MachineDir() const { return scratch_.File("machine"); }

    test_support::ScratchDirC scratch_;

private:
    ScopedEnvC user_env_;
    ScopedEnvC machine_env_;
};

}  // namespace registry_test
