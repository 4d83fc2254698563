#include "engine/http/reader_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/wait.h"
#include "tests/support/wait_until.h"

namespace engine {

namespace {

constexpr uint32_t kWaitMs = test_support::kWaitLimitMs;  // only reached when something is broken

TEST(ReaderWorker, ATaskRunsOnAFreeThreadOrANewOneWhenAllAreBusy) {
    ReaderWorkerC worker;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    // One after another, each posted once the thread of the one before waits again: the one
    // thread is used again.
    for (int i = 0; i < 20; ++i) {
        const std::shared_ptr<platform::EventC> done =
            platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
        ASSERT_TRUE(worker.Post([&, done] {
            {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            done->Set();
        }));
        ASSERT_TRUE(platform::WaitForObject(*done, kWaitMs));
        ASSERT_TRUE(test_support::WaitUntil([&] { return worker.CountFreeThreads() == 1; }));
    }
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(threads.size(), 1u);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    }
    // Side by side: a task that waits for a later one does not hold it up.
    const std::shared_ptr<platform::EventC> second =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    const std::shared_ptr<platform::EventC> first =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    ASSERT_TRUE(worker.Post([&] {
        if (platform::WaitForObject(*second, kWaitMs)) {
            first->Set();
        }
    }));
    ASSERT_TRUE(worker.Post([&] { second->Set(); }));
    EXPECT_TRUE(platform::WaitForObject(*first, kWaitMs));
}

TEST(ReaderWorker, EndingLetsTheRunningTasksFinish) {
    const std::shared_ptr<platform::EventC> started =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    bool finished = false;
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
        ASSERT_TRUE(platform::WaitForObject(*started, kWaitMs));
    }
    EXPECT_TRUE(finished);
}

}  // namespace

}  // namespace engine
