/*
 * Checks that version resources are read: the running program's own resource gives four-part file
 * and product versions plus its text entries, the text parser refuses malformed input and then
 * leaves the output untouched, and reading a file's version fails both for a missing path and for
 * a library without a version.
 */
#include "platform/base/version_info.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace platform {
namespace {

// A null module asks for the running program's own resource, so the expected values are those of
// the test program's version resource.
TEST(VersionInfoTest, TheProgramsVersionResourceIsRead) {
    VersionInfoC info;
    ASSERT_TRUE(GetModuleVersionInfo(nullptr, &info));
    EXPECT_EQ(info.fileVersion, (std::array<uint16_t, 4>{3, 14, 0, 65535}));
    EXPECT_EQ(info.productVersion, (std::array<uint16_t, 4>{3, 14, 0, 0}));
    EXPECT_EQ(info.texts.at("FileDescription"), "A program = of tests");
    EXPECT_EQ(info.texts.at("FileVersion"), "3.14.0.65535");
}

TEST(VersionInfoTest, MalformedResourcesAreRefusedAndNothingIsGiven) {
    // Each case states whether the text is read. Lines may end in "\r\n" or "\n", and a blank line
    // or an empty value is accepted. Each version needs exactly four dotted parts, each from 0 to
    // 65535, with no sign, no empty part and no leading space. Both versions are required, and
    // every other line needs a name before its '='.
    const struct {
        const char* text;
        bool read;
    } cases[] = {
        {"FileVersion=1.2.3.4\r\nProductVersion=1.2.0.0\r\n\r\nName=\r\n", true},
        {"FileVersion=1.2.3.4\nProductVersion=1.2.0.0", true},
        {"FileVersion=1.2.3\nProductVersion=1.2.0.0", false},
        {"FileVersion=1.2.3.4.5\nProductVersion=1.2.0.0", false},
        {"FileVersion=1.2.3.65536\nProductVersion=1.2.0.0", false},
        {"FileVersion=1.2.-3.4\nProductVersion=1.2.0.0", false},
        {"FileVersion=1..3.4\nProductVersion=1.2.0.0", false},
        {"FileVersion= 1.2.3.4\nProductVersion=1.2.0.0", false},
        {"FileVersion=1.2.3.4", false},
        {"FileVersion=1.2.3.4\nProductVersion=1.2.0.0\nno equals sign", false},
        {"FileVersion=1.2.3.4\nProductVersion=1.2.0.0\n=value", false},
        {"", false},
    };
    for (const auto& c : cases) {
        VersionInfoC info;
        // A marker entry: a read text replaces the texts, so the marker is gone, while a refused
        // text leaves info as it was, so the marker stays.
        info.texts["kept"] = "yes";
        EXPECT_EQ(ParseVersionInfo(c.text, &info), c.read) << c.text;
        EXPECT_EQ(info.texts.count("kept"), c.read ? 0u : 1u) << c.text;
    }
}

TEST(VersionInfoTest, AFileWithoutAVersionOrNoFileGivesNone) {
    VersionInfoC info;
    EXPECT_FALSE(GetFileVersionInfo("/nonexistent/library.so", &info));
    // A library that loads but carries no version resource fails like a path that does not exist.
    EXPECT_FALSE(GetFileVersionInfo(FM_LIBRARY_WITHOUT_VERSION, &info));
}

}  // namespace
}  // namespace platform
