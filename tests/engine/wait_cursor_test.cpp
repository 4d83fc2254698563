#include "engine/util/wait_cursor.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {

namespace {

using platform::GetCursor;
using platform::LoadSystemCursor;

TEST(WaitCursor, ShowsItsCursorWhileItLivesAndThenPutsBackThePreviousOne) {
    // On a thread of its own, so that the test starts from the arrow and leaves no cursor behind.
    std::thread([] {
        const platform::CursorHandle arrow = GetCursor();
        ASSERT_EQ(LoadSystemCursor(platform::IDC_ARROW), arrow);
        {
            WaitCursorC wait(platform::IDC_WAIT);
            EXPECT_EQ(LoadSystemCursor(platform::IDC_WAIT), GetCursor());
            {
                WaitCursorC busy(platform::IDC_APPSTARTING);
                EXPECT_EQ(LoadSystemCursor(platform::IDC_APPSTARTING), GetCursor());
            }
            EXPECT_EQ(LoadSystemCursor(platform::IDC_WAIT), GetCursor());
        }
        EXPECT_EQ(arrow, GetCursor());
    }).join();
}

}  // namespace

}  // namespace engine
