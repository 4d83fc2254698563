/*
 * Exercises DownloadStatusCommandC, which turns item events and the number of jobs in progress
 * into status texts. It hands each text to a callback together with a context pointer. The fixture
 * creates the download manager before each test and releases it afterwards, so GetJobsInProgress
 * and CountJob act on that manager. In counts mode the text is finished over buffered. In
 * scrolling mode each OnTimer shifts a repeated sentence about running jobs by one character.
 * Events told on other threads are expected to reach the callback only when the command's thread
 * dispatches messages, and the timer tests check how often that thread wakes and that no timer
 * outlives its command.
 */
#include "manager/download_status.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "manager/download_manager.h"
#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/base/timers.h"
#include "platform/base/wait.h"
#include "tests/manager/fake_item.h"
#include "tests/support/wait_until.h"

namespace manager {

namespace {

class DownloadStatusTest : public ::testing::Test {
protected:
    DownloadStatusTest() { CreateDownloadManager("Fetchmere"); }
    ~DownloadStatusTest() override { ReleaseDownloadManager(); }

    // The command calls this with texts as its context. Each shown text is appended, so tests read
    // the latest one with back().
    static void Record(const char* text, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }

    std::vector<std::string> texts;
    TestItemC item{1, "http://site/a.jpg"};
};

TEST_F(DownloadStatusTest, CountsModeShowsFinishedOverBuffered) {
    DownloadStatusCommandC status(Record, &texts, &GetJobsInProgress);
    status.Reset(false);
    // Five buffered, one dropped and two finished give 2/4, because the drop takes one off the
    // buffered total.
    for (int i = 0; i < 5; ++i) {
        status.OnItemBuffered(nullptr, &item);
    }
    status.OnItemDropped(nullptr, &item);
    status.OnItemFinished(nullptr, &item);
    status.OnItemFinished(nullptr, &item);
    EXPECT_EQ(texts.back(), "2/4");

    // After ShowStopping a further finish does not replace the text, which stays Stopping....
    status.ShowStopping();
    status.OnItemFinished(nullptr, &item);
    EXPECT_EQ(texts.back(), "Stopping...");
    status.ClearText();
    EXPECT_EQ(texts.back(), "");
    // After ClearText the counts start over: one buffered item shows 0/1, not a continuation of
    // the earlier 3/4.
    status.OnItemBuffered(nullptr, &item);
    EXPECT_EQ(texts.back(), "0/1");
}

// What a command gave its callback, and on which thread.
struct ShownTextsC {
    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;

    static void Record(const char* text, void* context) {
        auto* shown = static_cast<ShownTextsC*>(context);
        shown->texts.push_back(text);
        shown->threads.push_back(std::this_thread::get_id());
    }
};

void DispatchWaitingMessages() {
    while (platform::DispatchNextMessage() == platform::PumpResult::kDispatched) {
    }
}

// The jobs' threads tell the counts; the command's own thread shows them once it takes
// messages, all that came meanwhile in one text, and a text that clears the status takes back
// what it had not shown yet.
TEST_F(DownloadStatusTest, CountsToldOnAJobsThreadAreShownOnTheCommandsThread) {
    ShownTextsC shown;
    DownloadStatusCommandC status(&ShownTextsC::Record, &shown, &GetJobsInProgress);
    status.Reset(false);
    // Runs the events on a separate thread and joins it, so every event has been told before the
    // test dispatches messages.
    const auto tell = [&](int items) {
        std::thread job([&] {
            for (int i = 0; i < items; ++i) {
                status.OnItemBuffered(nullptr, &item);
                status.OnItemFinished(nullptr, &item);
            }
        });
        job.join();
    };
    tell(3);
    // Nothing may be shown before messages are dispatched. The streamed front() is only evaluated
    // if the check fails.
    EXPECT_TRUE(shown.texts.empty()) << "shown on the job's thread: " << shown.texts.front();
    DispatchWaitingMessages();
    // Three buffered-and-finished pairs arrive as a single 3/3 text, shown on the test's own
    // thread.
    EXPECT_EQ(shown.texts, std::vector<std::string>{"3/3"});
    EXPECT_EQ(shown.threads, std::vector<std::thread::id>{std::this_thread::get_id()});

    shown = {};
    tell(2);
    // The clear follows two pairs not yet shown, so the dispatch delivers only the empty text and
    // 2/2 never appears.
    status.ClearText();
    DispatchWaitingMessages();
    EXPECT_EQ(shown.texts, std::vector<std::string>{""});
    tell(1);
    DispatchWaitingMessages();
    // After the clear the counts begin again from zero, hence 1/1 rather than 3/3.
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"", "1/1"}));
}

// A job that tells change after change while the command's thread takes messages wakes that
// thread once until the timer ticks, not once per change; the tick shows what came after.
TEST_F(DownloadStatusTest, ChangesToldOneByOneWakeTheCommandsThreadOncePerTick) {
    // Each change is told on a fresh thread and followed by a full dispatch, so whatever wake-up
    // it caused is handled before the next change.
    const auto tellOneByOne = [this](DownloadStatusCommandC& status) {
        for (int i = 0; i < 20; ++i) {
            std::thread job([&] { status.OnItemBuffered(nullptr, &item); });
            job.join();
            DispatchWaitingMessages();
        }
    };
    // An hour-long interval keeps the timer from ticking in the first half, so only the first
    // change may reach the callback and the other 19 wait for a tick.
    constexpr uint32_t kNeverMs = 3'600'000;
    ShownTextsC shown;
    {
        DownloadStatusCommandC status(&ShownTextsC::Record, &shown, &GetJobsInProgress, kNeverMs);
        status.Reset(false);
        tellOneByOne(status);
        EXPECT_EQ(shown.texts, std::vector<std::string>{"0/1"});
    }

    shown = {};
    // This command ticks at the platform's shortest interval, so a later tick must bring the full
    // 0/20 count.
    DownloadStatusCommandC status(&ShownTextsC::Record, &shown, &GetJobsInProgress,
                                  platform::kMinimumTimerIntervalMs);
    status.Reset(false);
    tellOneByOne(status);
    // Keeps waiting for timer messages and dispatching them until the last text is 0/20, within
    // the WaitUntil limit.
    EXPECT_TRUE(test_support::WaitUntil([&] {
        platform::MsgWaitForObjects({}, platform::kMinimumTimerIntervalMs);
        DispatchWaitingMessages();
        return !shown.texts.empty() && shown.texts.back() == "0/20";
    })) << shown.texts.size()
        << " texts";
}

TEST_F(DownloadStatusTest, NoTimerOutlivesTwoCommandsOfOneThread) {
    constexpr uint32_t kIntervalMs = platform::kMinimumTimerIntervalMs;
    {
        // Two commands with timers on one thread, both destroyed at the end of this block.
        // Destroying them must leave neither timer running.
        DownloadStatusCommandC first(Record, &texts, &GetJobsInProgress, kIntervalMs);
        DownloadStatusCommandC second(Record, &texts, &GetJobsInProgress, kIntervalMs);
    }
    // A few intervals later no timer of the thread has fired.
    platform::MsgWaitForObjects({}, 5 * kIntervalMs);
    platform::MessageC message;
    // Removes every waiting message, and none of them may be a WM_TIMER.
    while (platform::PeekMessage(&message, true)) {
        EXPECT_NE(message.message, platform::WM_TIMER) << "a timer was left running";
    }
}

TEST_F(DownloadStatusTest, ScrollingModeScrollsThroughOnePeriodAndClearsOnceAtZero) {
    DownloadStatusCommandC status(Record, &texts, &GetJobsInProgress);
    // true selects scrolling mode, in which item events show nothing.
    status.Reset(true);
    status.OnItemBuffered(nullptr, &item);
    EXPECT_TRUE(texts.empty());  // no counts in scrolling mode
    GetDownloadManager()->CountJob(3);
    // For 3 jobs the sentence is 26 characters plus 8 spaces, a period of 34. Tick n therefore
    // shows the text from offset n mod 34, and tick 34 starts over at the full text.
    const std::string text = "3 downloads in progress...        3 downloads in progress...";
    for (size_t tick = 0; tick < 35; ++tick) {
        status.OnTimer();
        EXPECT_EQ(texts.back(), text.substr(tick % 34)) << "tick " << tick;
    }
    // A new number keeps the offset (35 ticks of a period of 34: 1).
    GetDownloadManager()->CountJob(-2);
    texts.clear();
    status.OnTimer();
    EXPECT_EQ(texts.back(),
              std::string("1 download in progress...        1 download in progress...").substr(1));

    GetDownloadManager()->CountJob(-1);
    texts.clear();
    // With no jobs left, two ticks yield a single empty text: the clear is sent once, not on every
    // tick.
    status.OnTimer();
    status.OnTimer();
    EXPECT_EQ(texts, std::vector<std::string>{""});

    // With ten or more the period is one longer, and the text still wraps without a jump.
    GetDownloadManager()->CountJob(12);
    // For 12 the sentence is 27 characters plus 8 spaces, a period of 35.
    const std::string twelve = "12 downloads in progress...        12 downloads in progress...";
    status.OnTimer();
    // The starting offset is not fixed by the test. It is recovered from how many leading
    // characters the shown text lacks.
    const size_t first = twelve.size() - texts.back().size();
    ASSERT_EQ(twelve.substr(first), texts.back());
    for (size_t tick = 1; tick < 36; ++tick) {
        status.OnTimer();
        EXPECT_EQ(texts.back(), twelve.substr((first + tick) % 35)) << "tick " << tick;
    }
    // Once stopping is shown, ticks add no text at all.
    status.ShowStopping();
    texts.clear();
    status.OnTimer();
    EXPECT_TRUE(texts.empty());
}

TEST_F(DownloadStatusTest, TheThreadsTimerScrollsWhileTheThreadTakesMessages) {
    // A 10 ms interval. The loop pumps messages until two ticks have shown text or the wait limit
    // passes.
    DownloadStatusCommandC status(Record, &texts, &GetJobsInProgress, 10);
    status.Reset(true);
    GetDownloadManager()->CountJob(2);
    const uint32_t start = platform::GetTickCount();
    while (texts.size() < 2 && platform::GetTickCount() - start < test_support::kWaitLimitMs) {
        platform::MsgWaitForObjects({}, 50);
        while (platform::DispatchNextMessage() == platform::PumpResult::kDispatched) {
        }
    }
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].substr(0, 26), "2 downloads in progress...");
    // The second tick shows the first text shifted by one character.
    EXPECT_EQ(texts[1], texts[0].substr(1));
    // Brings the job count back to zero before the fixture releases the manager.
    GetDownloadManager()->CountJob(-2);
}

}  // namespace

}  // namespace manager
