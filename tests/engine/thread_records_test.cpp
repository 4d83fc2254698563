/*
 * Checks that GetThreadSlot gives each thread one zeroed record per list. The same thread gets the
 * same pointer again, while another thread or another list gets a different record.
 */
#include "engine/util/thread_records.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {

namespace {

TEST(ThreadRecords, EachThreadHasOneRecordPerList) {
    ThreadRecordListC list;
    ThreadRecordC* mine = GetThreadSlot(list);
    ASSERT_NE(nullptr, mine);
    EXPECT_EQ(nullptr, mine->object);
    EXPECT_EQ(0u, mine->handle);
    mine->handle = 7;
    EXPECT_EQ(mine, GetThreadSlot(list));

    ThreadRecordC* other = nullptr;
    std::thread([&] { other = GetThreadSlot(list); }).join();
    ASSERT_NE(nullptr, other);
    EXPECT_NE(mine, other);
    // The other thread's record reads 0 even though this thread set its own handle to 7.
    EXPECT_EQ(0u, other->handle);

    ThreadRecordListC second;
    EXPECT_NE(mine, GetThreadSlot(second));
}

}  // namespace

}  // namespace engine
