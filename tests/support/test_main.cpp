// The main function of every test program: the tests run in a sealed environment
// (sealed_environment.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "tests/support/sealed_environment.h"

namespace {

// The program runs the statement of a death test for a test of its own parent process, which
// gave it the environment that test set.
bool IsDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!IsDeathTestChild(argc, argv) && !test_support::SealEnvironment()) {
        std::fprintf(stderr, "cannot make the test environment\n");
        test_support::RemoveSealedRoot();
        return 1;
    }
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    test_support::RemoveSealedRoot();
    return result;
}
