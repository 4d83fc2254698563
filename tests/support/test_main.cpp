// The main function of every test program: the tests run in a sealed environment, each with
// folders of its own (sealed_environment.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// Each test starts from folders of its own: a clean registry, clean galleries, clean files.
class TestFoldersListenerC final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& test) override {
        if (!test_support::StartTestFolders()) {
            std::fprintf(stderr, "cannot make the folders of %s.%s\n", test.test_suite_name(),
                         test.name());
            std::fflush(stderr);
            std::abort();
        }
    }
    void OnTestEnd(const testing::TestInfo&) override { test_support::EndTestFolders(); }
};

}  // namespace

int main(int argc, char** argv) {
    const bool deathTestChild = IsDeathTestChild(argc, argv);
    if (!deathTestChild && !test_support::SealEnvironment()) {
        std::fprintf(stderr, "cannot make the test environment\n");
        test_support::RemoveSealedRoot();
        return 1;
    }
    testing::InitGoogleMock(&argc, argv);
    if (!deathTestChild) {
        testing::UnitTest::GetInstance()->listeners().Append(new TestFoldersListenerC);
    }
    const int result = RUN_ALL_TESTS();
    test_support::RemoveSealedRoot();
    return result;
}
