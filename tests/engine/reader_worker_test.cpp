#include "engine/reader_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/wait.h"

namespace {

constexpr uint32_t kWaitMs = 10000;  // only reached when something is broken

TEST(ReaderWorker, RunsEveryTaskInOrderOnOneThread) {
    ReaderWorkerC worker;
    std::mutex mutex;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    const std::shared_ptr<platform::EventC> done =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(worker.Post([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
            if (i == 49) {
                done->Set();
            }
        }));
    }
    ASSERT_TRUE(platform::WaitForObject(*done, kWaitMs));
    std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(ReaderWorker, EndingLetsTheRunningTaskFinishAndDropsTheQueuedOnes) {
    const std::shared_ptr<platform::EventC> started =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    bool finished = false;
    bool ranQueued = false;
    const auto queuedState = std::make_shared<int>(0);
    {
        ReaderWorkerC worker;
        ASSERT_TRUE(worker.Post([&] {
            started->Set();
            // Runs on until the worker is ending: then it takes no more tasks.
            while (worker.Post([] {})) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            finished = true;
        }));
        ASSERT_TRUE(worker.Post([&ranQueued, queuedState] { ranQueued = true; }));
        ASSERT_TRUE(platform::WaitForObject(*started, kWaitMs));
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(ranQueued);
    EXPECT_EQ(queuedState.use_count(), 1);  // the dropped task let its captures go
}

}  // namespace
