/*
 * Tests the shared string. Copies share one buffer that outlives the original, and all empty
 * strings share one marker. Comparison is byte for byte, counting embedded NULs and case. Copies
 * can be made and dropped on several threads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/base/shared_string.h"

namespace {

using platform::CStringC;

TEST(SharedStringTest, CopiesShareTheBufferAndOutliveTheOriginal) {
    CStringC copy;
    {
        CStringC original("gallery");
        copy = original;
        EXPECT_TRUE(copy.SharesBufferWith(original));
    }
    EXPECT_EQ(copy, "gallery");
    EXPECT_EQ(copy.GetLength(), 7u);
    EXPECT_STREQ(copy.GetString(), "gallery");

    CStringC moved(std::move(copy));
    EXPECT_EQ(moved, "gallery");
    // A move leaves its source empty instead of sharing the buffer with it.
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(SharedStringTest, EveryEmptyStringIsTheSameMarker) {
    const CStringC fromNull(static_cast<const char*>(nullptr));
    const CStringC fromEmpty("");
    const CStringC made;
    EXPECT_TRUE(fromNull.SharesBufferWith(made));
    EXPECT_TRUE(fromEmpty.SharesBufferWith(made));
    EXPECT_STREQ(made.GetString(), "");
}

TEST(SharedStringTest, ComparesBytesExactly) {
    const std::string withNul("a\0b", 3);
    const CStringC text(std::string_view{withNul});
    EXPECT_EQ(text.GetLength(), 3u);
    EXPECT_EQ(text.View(), std::string_view(withNul));
    // The string holds three bytes, so the comparison with "a" must not stop at the embedded NUL.
    EXPECT_FALSE(text == "a");
    EXPECT_FALSE(CStringC("Play") == CStringC("play"));
    EXPECT_TRUE(CStringC("Play") == std::string("Play"));
    CStringC self("self");
    // Assigning a string to itself must keep its buffer alive and its text intact.
    self = self;
    EXPECT_EQ(self, "self");
}

TEST(SharedStringTest, CopiesMayBeDroppedOnManyThreads) {
    const CStringC shared("shared among threads");
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&shared] {
            for (int n = 0; n < 10000; ++n) {
                CStringC copy(shared);
                ASSERT_EQ(copy.GetLength(), shared.GetLength());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(shared, "shared among threads");
}

}  // namespace
