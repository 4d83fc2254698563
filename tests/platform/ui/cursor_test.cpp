/*
 * Tests system cursors, whose handles stay the same across loads of one id, and the current
 * cursor, which each thread keeps apart, starting with the arrow.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/cursor.h"

namespace platform {
namespace {

TEST(Cursor, SetGivesThePreviousCursorOfTheThread) {
    const CursorHandle arrow = LoadSystemCursor(IDC_ARROW);
    const CursorHandle wait = LoadSystemCursor(IDC_WAIT);
    ASSERT_NE(nullptr, arrow);
    ASSERT_NE(nullptr, wait);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(wait, LoadSystemCursor(IDC_WAIT));
    // LoadSystemCursor gives null for id 1.
    EXPECT_EQ(nullptr, LoadSystemCursor(1));

    EXPECT_EQ(arrow, GetCursor());
    EXPECT_EQ(arrow, SetCursor(wait));
    CursorHandle elsewhere = nullptr;
    // Joined before reading, so elsewhere holds the new thread's cursor, still the arrow.
    std::thread([&] { elsewhere = GetCursor(); }).join();
    EXPECT_EQ(arrow, elsewhere) << "each thread has its own cursor";
    EXPECT_EQ(wait, SetCursor(arrow));
    EXPECT_EQ(arrow, GetCursor());
}

}  // namespace
}  // namespace platform
