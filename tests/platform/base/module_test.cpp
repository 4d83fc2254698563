/*
 * Tests modules and their resources. A code or data address maps to the module that holds it, and
 * the program's path matches /proc/self/exe; heap and null addresses map to no module. A library
 * loaded for one test gives its own path, only its own exported symbols, and the same handle when
 * loaded again. Each module finds only its own resources by type, number or name, and the null
 * module stands for the program.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/module.h"
#include "platform/base/resources.h"

namespace platform {
namespace {

// A function whose address lies in the program's code.
void LocalFunction() {}

// The library built beside this test, loaded for one test.
class LoadedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = LoadLibrary(FM_TEST_RESOURCE_LIBRARY);
        ASSERT_NE(nullptr, library_);
    }
    void TearDown() override {
        // Skipped when SetUp failed and left the handle null.
        if (library_ != nullptr) {
            EXPECT_TRUE(FreeLibrary(library_));
        }
    }

    ModuleHandle library_ = nullptr;
};

TEST(Module, ProgramIsTheModuleOfItsOwnCodeAndData) {
    const ModuleHandle program =
        GetModuleHandleFromAddress(reinterpret_cast<const void*>(&LocalFunction));
    ASSERT_NE(nullptr, program);
    // Static so it lives in the program's data rather than on the stack.
    static const int kData = 1;
    EXPECT_EQ(program, GetModuleHandleFromAddress(&kData));
    const std::string path = GetModuleFileName(program);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/exe").string(), path);
    // A null module stands for the program.
    EXPECT_EQ(path, GetModuleFileName(nullptr));
    EXPECT_EQ("platform_base_test", std::filesystem::path(path).filename().string());
}

TEST(Module, NoModuleForHeapAddressesOrMissingFiles) {
    auto block = std::make_unique<int>(0);
    EXPECT_EQ(nullptr, GetModuleHandleFromAddress(block.get()));
    EXPECT_EQ(nullptr, GetModuleHandleFromAddress(nullptr));
    // An address outside any module gives an empty name rather than an error.
    EXPECT_EQ("", GetModuleFileName(block.get()));
    EXPECT_EQ(nullptr, LoadLibrary("/nonexistent/library.so"));
}

TEST_F(LoadedLibraryTest, GivesItsPathAndOnlyItsOwnSymbols) {
    // Compared with the canonical path, so links and relative parts in the given path do not
    // matter.
    EXPECT_EQ(std::filesystem::canonical(FM_TEST_RESOURCE_LIBRARY).string(),
              GetModuleFileName(library_));
    auto* marker = reinterpret_cast<int (*)()>(GetProcAddress(library_, "fm_test_library_marker"));
    ASSERT_NE(nullptr, marker);
    EXPECT_EQ(42, marker());
    EXPECT_EQ(library_, GetModuleHandleFromAddress(reinterpret_cast<const void*>(marker)));
    EXPECT_EQ(nullptr, GetProcAddress(library_, "missing_symbol"));
    EXPECT_EQ(nullptr, GetProcAddress(library_, "malloc")) << "a symbol of a dependency";
}

TEST_F(LoadedLibraryTest, LoadingAgainGivesTheSameHandle) {
    const ModuleHandle again = LoadLibrary(FM_TEST_RESOURCE_LIBRARY);
    EXPECT_EQ(library_, again);
    // Freed here so that each load has its own FreeLibrary; TearDown frees the first load.
    EXPECT_TRUE(FreeLibrary(again));
}

TEST(Resources, ProgramFindsItsOwnByNumberAndName) {
    const ModuleHandle program =
        GetModuleHandleFromAddress(reinterpret_cast<const void*>(&LocalFunction));
    for (ModuleHandle module : {program, ModuleHandle{nullptr}}) {
        EXPECT_EQ("bytes of the program", FindResource(module, "BINARY", 7u).value_or("none"));
        // The type name matches whatever its case.
        EXPECT_EQ("bytes of the program", FindResource(module, "binary", 7u).value_or("none"));
        EXPECT_EQ("<html><body>About</body></html>\n",
                  FindResource(module, "HTML", "ABOUT.htm").value_or("none"));
    }
    // A resource that exists with no bytes gives an empty string, not none.
    const auto empty = FindResource(program, "BINARY", 9u);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(Resources, MissingTypeNumberOrNameGivesNone) {
    EXPECT_FALSE(FindResource(nullptr, "HTML", 7u));
    EXPECT_FALSE(FindResource(nullptr, "BINARY", 8u));
    // A resource stored by number is not found by its digits given as a name.
    EXPECT_FALSE(FindResource(nullptr, "BINARY", "7"));
    EXPECT_FALSE(FindResource(nullptr, "HTML", "missing.htm"));
}

TEST_F(LoadedLibraryTest, EachModuleHasItsOwnResources) {
    EXPECT_EQ("bytes of the library", FindResource(library_, "BINARY", 7u).value_or("none"));
    EXPECT_FALSE(FindResource(library_, "HTML", "about.htm")) << "the program's, not the library's";
    // The null module still means the program while the library is loaded.
    EXPECT_EQ("bytes of the program", FindResource(nullptr, "BINARY", 7u).value_or("none"));
}

}  // namespace
}  // namespace platform
