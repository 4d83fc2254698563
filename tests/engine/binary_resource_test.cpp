/*
 * Checks that ExtractBinaryResource copies an embedded resource of this program byte for byte into
 * a named file, replacing whatever was there. It also checks that an id without a usable binary
 * resource, or a target that cannot be written, gives false and leaves no new or changed file in
 * the scratch folder.
 */
#include "engine/util/binary_resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

using test_support::ReadFile;
using test_support::ScratchDirC;

// The resources embedded into this program (tests/engine/CMakeLists.txt).
constexpr uint32_t kBinaryOne = 1;
constexpr uint32_t kEmptyBinary = 2;
constexpr uint32_t kHtmlOnly = 3;
constexpr uint32_t kMissing = 99;
// The explicit length of 24 is needed because the literal holds a NUL right after "bytes". Without
// it the string would stop there, at 5 characters. The NUL, the CR LF pair and the high byte show
// whether extraction alters any byte.
const std::string kBytesOfOne("bytes\0of\r\nresource \xff one", 24);

void LocalFunction() {}

platform::ModuleHandle ThisProgram() {
    // The handle is looked up from the address of a function defined here, so it names the module
    // this code is linked into, which carries the resources listed above.
    return platform::GetModuleHandleFromAddress(reinterpret_cast<const void*>(&LocalFunction));
}

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(ExtractBinaryResource, WritesTheBytesAndLeavesNothingElse) {
    ScratchDirC scratch;
    ASSERT_TRUE(ExtractBinaryResource(ThisProgram(), kBinaryOne, scratch.File("one.bin")));
    EXPECT_EQ(kBytesOfOne, ReadFile(scratch.File("one.bin")));
    EXPECT_EQ(std::set<std::string>{"one.bin"}, NamesIn(scratch.Path()));
}

TEST(ExtractBinaryResource, ReplacesTheContentOfAnExistingFile) {
    ScratchDirC scratch;
    const std::string path = scratch.Write("one.bin", std::string(1000, 'x'));
    ASSERT_TRUE(ExtractBinaryResource(ThisProgram(), kBinaryOne, path));
    EXPECT_EQ(kBytesOfOne, ReadFile(path));
    EXPECT_EQ(std::set<std::string>{"one.bin"}, NamesIn(scratch.Path()));
}

TEST(ExtractBinaryResource, AnIdWithoutABinaryResourceTouchesNoFile) {
    ScratchDirC scratch;
    const std::string kept = scratch.Write("kept.bin", "old");
    for (const uint32_t id : {kEmptyBinary, kHtmlOnly, kMissing}) {
        EXPECT_FALSE(ExtractBinaryResource(ThisProgram(), id, scratch.File("new.bin"))) << id;
        EXPECT_FALSE(ExtractBinaryResource(ThisProgram(), id, kept)) << id;
        EXPECT_EQ("old", ReadFile(kept)) << id;
        EXPECT_EQ(std::set<std::string>{"kept.bin"}, NamesIn(scratch.Path())) << id;
    }
}

TEST(ExtractBinaryResource, FailsWithoutLeavingAPartialFile) {
    ScratchDirC scratch;
    // The first target lies in a folder that does not exist, and the second is an existing folder.
    // Both must fail without leaving a file behind.
    EXPECT_FALSE(ExtractBinaryResource(ThisProgram(), kBinaryOne, scratch.File("missing/one.bin")));
    std::filesystem::create_directory(scratch.Path() / "folder");
    EXPECT_FALSE(ExtractBinaryResource(ThisProgram(), kBinaryOne, scratch.File("folder")));
    EXPECT_EQ(std::set<std::string>{"folder"}, NamesIn(scratch.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path() / "folder"));
}

}  // namespace

}  // namespace engine
