/*
 * Tests cross-thread window messaging: SendMessage runs a window's procedure on the thread that
 * created the window, posted messages queue in order for that thread's message loop, and a
 * window's life and timers end with the window or its thread. EchoProc answers a few custom
 * messages and writes what it handles into globals guarded by g_recordMutex, which SetUp clears
 * before each test. WindowThreadC gives a test a second thread that owns one Echo window and
 * either pumps messages or deliberately does not, and End() stops it in either mode.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/messages.h"
#include "platform/base/thread.h"
#include "platform/base/thread_info.h"
#include "platform/base/timers.h"
#include "platform/base/wait.h"
#include "platform/ui/window.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

constexpr uint32_t kAdd = WM_USER + 1;       // gives wParam + lParam
constexpr uint32_t kSendBack = WM_USER + 2;  // sends kAdd (wParam, 1) to window lParam, adds 1
constexpr uint32_t kRecord = WM_USER + 3;    // records wParam and the handling thread

// Guards g_records and g_destroyedOn, which EchoProc writes on whatever thread it runs on and the
// tests read on the test thread.
std::mutex g_recordMutex;
// Each entry is (wParam, id of the thread that handled kRecord), appended in handling order.
std::vector<std::pair<uintptr_t, uint32_t>> g_records;
std::vector<uint32_t> g_destroyedOn;  // the threads on which Echo windows got WM_DESTROY

intptr_t EchoProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case kAdd:
            return static_cast<intptr_t>(wParam) + lParam;
        case kSendBack:
            // With wParam 5 the other window answers 5 + 1 = 6, and this returns 7; the inner
            // SendMessage holds this procedure until the target's owner thread has answered.
            return SendMessage(reinterpret_cast<WindowHandle>(lParam), kAdd, wParam, 1) + 1;
        case kRecord: {
            std::lock_guard lock(g_recordMutex);
            g_records.emplace_back(wParam, GetCurrentThreadId());
            return 0;
        }
        case WM_DESTROY: {
            std::lock_guard lock(g_recordMutex);
            g_destroyedOn.push_back(GetCurrentThreadId());
            return 0;
        }
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

// The new window belongs to the calling thread, so where this is called decides which thread later
// runs EchoProc for it.
WindowHandle MakeEcho() {
    WindowParamsC params;
    params.className = "Echo";
    return CreateWindow(params);
}

// A thread that owns one Echo window. With `pump` it runs a message loop until WM_QUIT;
// without, it waits for Finish() without taking messages. Either way it ends without
// destroying its window itself.
class WindowThreadC {
public:
    // Both events are manual-reset, so a Set() stays seen whenever the other side waits. The
    // constructor waits for ready_ so window_ is written before any caller reads Window(); if the
    // thread fails to start or misses the wait limit, the test is marked failed but goes on with a
    // null window.
    explicit WindowThreadC(bool pump) {
        ready_ = EventC::Create(EventC::ResetMode::kManual, false);
        finish_ = EventC::Create(EventC::ResetMode::kManual, false);
        thread_ = ThreadC::Start([this, pump] {
            window_ = MakeEcho();
            ready_->Set();
            if (!pump) {
                // No message loop runs here, so anything sent to window_ stays unanswered until
                // Finish() lets the thread end.
                WaitForObject(*finish_, kInfinite);
                return;
            }
            MessageC message;
            // GetMessage returns false on WM_QUIT, which End() posts to this thread.
            while (GetMessage(&message)) {
                DispatchMessage(message);
            }
        });
        EXPECT_TRUE(thread_ && WaitForObject(*ready_, test_support::kWaitLimitMs));
    }
    ~WindowThreadC() { End(); }

    WindowHandle Window() const { return window_; }
    uint32_t Id() const { return thread_->GetId(); }
    void Finish() { finish_->Set(); }
    // Posts WM_QUIT for a pumping thread and sets finish_ for a waiting one, so one call ends
    // either mode; both must come before Join() or it would never return. Resetting thread_ makes
    // a second call, such as the destructor's after an explicit End(), do nothing.
    void End() {
        if (thread_) {
            PostThreadMessage(thread_->GetId(), WM_QUIT, 0, 0);
            Finish();
            thread_->Join();
            thread_.reset();
        }
    }

private:
    std::unique_ptr<EventC> ready_;
    std::unique_ptr<EventC> finish_;
    std::unique_ptr<ThreadC> thread_;
    WindowHandle window_ = nullptr;
};

class WindowMessagesTest : public ::testing::Test {
protected:
    // Registered once for the whole suite; every test here that creates an Echo window relies on
    // it.
    static void SetUpTestSuite() { RegisterWindowClass("Echo", EchoProc); }
    void SetUp() override {
        std::lock_guard lock(g_recordMutex);
        g_records.clear();
        g_destroyedOn.clear();
    }
};

TEST_F(WindowMessagesTest, SendOnTheOwnerThreadCallsTheProcedureDirectly) {
    const WindowHandle window = MakeEcho();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(5, SendMessage(window, kAdd, 2, 3));
    EXPECT_TRUE(DestroyWindow(window));
    // A destroyed handle is no longer usable: a send returns 0 and a post fails.
    EXPECT_EQ(0, SendMessage(window, kAdd, 2, 3));
    EXPECT_FALSE(PostMessage(window, kAdd, 2, 3));
}

TEST_F(WindowMessagesTest, SendFromAnotherThreadRunsOnTheOwnerThread) {
    WindowThreadC owner(true);
    EXPECT_EQ(12, SendMessage(owner.Window(), kAdd, 5, 7));
    // SendMessage returns only after the owner thread has handled the message, so the record is
    // already there without any waiting.
    SendMessage(owner.Window(), kRecord, 1, 0);
    std::lock_guard lock(g_recordMutex);
    ASSERT_EQ(1u, g_records.size());
    EXPECT_EQ(owner.Id(), g_records[0].second);
}

TEST_F(WindowMessagesTest, TwoThreadsSendingToEachOtherDoNotBlock) {
    WindowThreadC other(true);
    // mine is owned by the test thread, so the nested kAdd can only be answered if this thread
    // keeps handling incoming sends while its own SendMessage waits; the answer is 5 + 1 + 1 = 7.
    const WindowHandle mine = MakeEcho();
    ASSERT_NE(nullptr, mine);
    // The other thread's procedure sends back to this thread's window while this thread waits
    // for its answer.
    EXPECT_EQ(7, SendMessage(other.Window(), kSendBack, 5, reinterpret_cast<intptr_t>(mine)));
    EXPECT_TRUE(DestroyWindow(mine));
}

TEST_F(WindowMessagesTest, PostedWindowMessagesAreDispatchedInOrderOnTheOwnerThread) {
    WindowThreadC owner(true);
    for (uintptr_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(PostMessage(owner.Window(), kRecord, i, 0));
    }
    // End() posts WM_QUIT after the three kRecord posts, so the loop handles all three before
    // quitting, and the join makes the records complete before they are read.
    owner.End();
    std::lock_guard lock(g_recordMutex);
    ASSERT_EQ(3u, g_records.size());
    for (uintptr_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i + 1, g_records[i].first);
        EXPECT_NE(GetCurrentThreadId(), g_records[i].second);
    }
}

TEST_F(WindowMessagesTest, WindowsOfAThreadEndWithItOnThatThread) {
    WindowThreadC owner(true);
    const WindowHandle orphan = owner.Window();
    const uint32_t ownerId = owner.Id();
    // The window is never destroyed explicitly; the thread ending takes it down, and WM_DESTROY is
    // recorded exactly once, on the owner thread.
    owner.End();
    EXPECT_FALSE(IsWindow(orphan));
    EXPECT_EQ(0, SendMessage(orphan, kAdd, 1, 1));
    EXPECT_FALSE(PostMessage(orphan, kAdd, 1, 1));
    std::lock_guard lock(g_recordMutex);
    EXPECT_EQ((std::vector<uint32_t>{ownerId}), g_destroyedOn);
}

TEST_F(WindowMessagesTest, ASendWaitingForAThreadThatEndsFails) {
    WindowThreadC owner(false);  // takes no messages
    // Finish() lets the non-pumping thread end about 20 ms after the send below has started
    // waiting; the send then gives up with 0 instead of blocking forever.
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        owner.Finish();
    });
    EXPECT_EQ(0, SendMessage(owner.Window(), kAdd, 1, 1));
    finisher.join();
}

// Window timers ----------------------------------------------------------------------------

thread_local std::vector<uintptr_t> t_ticks;

// t_ticks is thread_local, so the timer thread starts with an empty vector and needs no clearing.
intptr_t TickProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_TIMER) {
        t_ticks.push_back(wParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowMessagesTest, WindowTimersReachTheProcedureAndEndWithTheWindow) {
    // Everything runs on a thread of its own so that thread's queue holds only this window's
    // messages; an ASSERT here only leaves the lambda, and its failure is still reported.
    auto thread = ThreadC::Start([] {
        RegisterWindowClass("Ticker", TickProc);
        WindowParamsC params;
        params.className = "Ticker";
        const WindowHandle window = CreateWindow(params);
        ASSERT_NE(nullptr, window);
        // SetTimer returns the id it was given, 5, for a 10 ms timer; GetMessage below blocks
        // until its first WM_TIMER arrives.
        ASSERT_EQ(5u, SetTimer(window, 5, 10, nullptr));
        MessageC message;
        ASSERT_TRUE(GetMessage(&message));
        EXPECT_EQ(window, message.window);
        EXPECT_EQ(WM_TIMER, message.message);
        DispatchMessage(message);
        EXPECT_EQ((std::vector<uintptr_t>{5}), t_ticks);
        EXPECT_EQ(0u, SetTimer(window, 0, 10, nullptr)) << "a window timer needs an id";
        ASSERT_TRUE(DestroyWindow(window));
        // The timer ended with the window, so there is none left to kill.
        EXPECT_FALSE(KillTimer(window, 5));
        // Twenty milliseconds is two periods of the old timer; an empty queue after it shows no
        // WM_TIMER outlived the window.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(PeekMessage(&message, true));
    });
    ASSERT_TRUE(thread);
    thread->Join();
}

}  // namespace
}  // namespace platform
