// The main function of every test program: the tests run in a sealed environment
// (sealed_environment.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/sealed_environment.h"

int main(int argc, char** argv) {
    if (!test_support::SealEnvironment()) {
        std::fprintf(stderr, "cannot make the test environment\n");
        test_support::RemoveSealedRoot();
        return 1;
    }
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    test_support::RemoveSealedRoot();
    return result;
}
