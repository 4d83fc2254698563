/*
 * Tests GUID parsing and formatting in the braced registry text form. Parsing accepts hex digits
 * of either case, formatting writes upper case, malformed texts are refused without touching the
 * output, and GUIDs order for use as map keys.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(GuidTest, ParsesAndFormatsTheRegistryForm) {
    GuidC guid;
    // Mixed-case hex digits parse, and formatting gives the same text back in upper case.
    ASSERT_TRUE(ParseGuid("{777d0b4c-75C9-4874-abff-80B4BE8DC532}", &guid));
    EXPECT_EQ(guid.data1, 0x777D0B4Cu);
    EXPECT_EQ(guid.data2, 0x75C9u);
    EXPECT_EQ(guid.data3, 0x4874u);
    EXPECT_EQ(guid.data4[0], 0xABu);
    EXPECT_EQ(guid.data4[7], 0x32u);
    EXPECT_EQ(FormatGuid(guid), "{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}");
}

TEST(GuidTest, RefusesMalformedTexts) {
    const GuidC before{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // In order: empty, no braces, a digit short, a digit too many, a misplaced dash, a non-hex
    // digit, and the wrong brackets.
    for (const char* text :
         {"", "777D0B4C-75C9-4874-ABFF-80B4BE8DC532", "{777D0B4C-75C9-4874-ABFF-80B4BE8DC53}",
          "{777D0B4C-75C9-4874-ABFF-80B4BE8DC5322}", "{777D0B4C-75C9-4874-ABFF80B4-BE8DC532}",
          "{777D0B4C-75C9-4874-ABFF-80B4BE8DC53G}", "(777D0B4C-75C9-4874-ABFF-80B4BE8DC532)"}) {
        GuidC guid = before;
        EXPECT_FALSE(ParseGuid(text, &guid)) << text;
        // A refused text leaves the output GUID exactly as it was.
        EXPECT_EQ(guid, before) << text;
    }
}

TEST(GuidTest, OrdersForUseAsAKey) {
    GuidC a;
    GuidC b;
    ASSERT_TRUE(ParseGuid("{00000001-0000-0000-0000-000000000000}", &a));
    ASSERT_TRUE(ParseGuid("{00000000-0000-0000-0000-000000000001}", &b));
    // data1 decides before data4, so b, with its 1 in the last byte, sorts before a, with its 1 in
    // data1.
    EXPECT_LT(b, a);
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace platform
