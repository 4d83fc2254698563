/*
 * Checks that LoadString finds each text of a module's string table by number, keeping quotes,
 * spaces and an empty text as they are, and gives nothing for an unknown id, an id given twice, or
 * a module with no table.
 */
#include "platform/ui/string_table.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(StringTable, GivesTheModulesTextsByNumber) {
    EXPECT_EQ("Download Settings", LoadString(nullptr, 61).value_or("none"));
    EXPECT_EQ("The gallery \"%s\" could not be opened.", LoadString(nullptr, 62).value_or("none"));
    EXPECT_EQ("  spaced & kept  ", LoadString(nullptr, 63).value_or("none"));
    EXPECT_EQ("", LoadString(nullptr, 64).value_or("none"));
    EXPECT_FALSE(LoadString(nullptr, 65)) << "no such id";
    EXPECT_FALSE(LoadString(nullptr, 70)) << "an id given twice is refused";
    // kLocal sits in the test module, so the handle found from its address reads the same table as
    // the null module above.
    static const int kLocal = 0;
    EXPECT_FALSE(LoadString(
        GetModuleHandleFromAddress(reinterpret_cast<const void*>(&GetModuleFileName)), 61))
        << "the platform library has no table of its own";
    EXPECT_EQ("Download Settings",
              LoadString(GetModuleHandleFromAddress(&kLocal), 61).value_or("none"));
}

}  // namespace
}  // namespace platform
