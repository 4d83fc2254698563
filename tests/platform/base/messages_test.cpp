/*
 * Tests per-thread message queues and keyboard hooks. It covers the order and parameters of posted
 * messages, a quit request that comes after messages posted before and after it, GetMessage
 * blocking for another thread's posts, failure to post to a thread without a live queue, and
 * MsgWaitForObjects waking on objects or messages. It also checks that hooks run newest first when
 * a key message is taken. Most tests run on a new thread so each starts with an empty queue, and
 * the hook tests keep per-thread state in t_hooks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/keyboard_hooks.h"
#include "platform/base/messages.h"
#include "platform/base/thread.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

// Message numbers from the application range, so they cannot be mistaken for system messages.
constexpr uint32_t kFirst = WM_APP + 1;
constexpr uint32_t kSecond = WM_APP + 2;
constexpr uint32_t kThird = WM_APP + 3;

// Takes the messages that wait now, in order.
std::vector<uint32_t> DrainMessages() {
    std::vector<uint32_t> numbers;
    MessageC message;
    // Passing true removes each message, which also runs any keyboard hooks on it. The loop ends
    // when the queue is empty.
    while (PeekMessage(&message, true)) {
        numbers.push_back(message.message);
    }
    return numbers;
}

// Each test runs its messages on a thread of its own, so that no queue state is left behind.
template <typename Body>
void OnFreshThread(Body body) {
    auto thread = ThreadC::Start(body);
    // ASSERT_TRUE only returns from this function, so a failed start skips Join.
    ASSERT_TRUE(thread);
    thread->Join();
}

TEST(Messages, PostedMessagesComeOutInOrderWithTheirParameters) {
    OnFreshThread([] {
        // A null window posts to the calling thread's queue, the same queue a post to this
        // thread's id reaches.
        ASSERT_TRUE(PostMessage(nullptr, kFirst, 11, -12));
        ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), kSecond, 21, 22));
        MessageC message;
        // Passing false looks at the first message and leaves it in the queue.
        ASSERT_TRUE(PeekMessage(&message, false));
        EXPECT_EQ(kFirst, message.message);
        ASSERT_TRUE(PeekMessage(&message, false)) << "peeking leaves the message";
        EXPECT_EQ(kFirst, message.message);
        // GetMessage removes the same first message, now seen a third time.
        ASSERT_TRUE(GetMessage(&message));
        EXPECT_EQ(kFirst, message.message);
        EXPECT_EQ(nullptr, message.window);
        EXPECT_EQ(11u, message.wParam);
        // lParam is signed, so -12 comes back as posted.
        EXPECT_EQ(-12, message.lParam);
        ASSERT_TRUE(PeekMessage(&message, true));
        EXPECT_EQ(kSecond, message.message);
        // Both messages are taken, so the queue is empty.
        EXPECT_FALSE(PeekMessage(&message, true));
    });
}

TEST(Messages, QuitComesAfterTheMessagesPostedBeforeIt) {
    OnFreshThread([] {
        PostMessage(nullptr, kFirst, 0, 0);
        // The quit request posted between two messages comes out only after both of them.
        PostQuitMessage(7);
        PostMessage(nullptr, kSecond, 0, 0);
        MessageC message;
        EXPECT_TRUE(GetMessage(&message));
        EXPECT_EQ(kFirst, message.message);
        EXPECT_TRUE(GetMessage(&message));
        EXPECT_EQ(kSecond, message.message);
        // GetMessage returns false for the quit request and still fills in the message and its
        // exit code.
        EXPECT_FALSE(GetMessage(&message));
        EXPECT_EQ(WM_QUIT, message.message);
        EXPECT_EQ(7u, message.wParam);
        EXPECT_FALSE(PeekMessage(&message, true)) << "the quit request is taken once";
    });
}

TEST(Messages, GetMessageWaitsForAMessageFromAnotherThread) {
    // Atomic because the receiver writes it and the main thread reads it after the event.
    std::atomic<uint32_t> threadId{0};
    auto ready = EventC::Create(EventC::ResetMode::kManual, false);
    ASSERT_TRUE(ready);
    std::vector<uint32_t> received;
    auto receiver = ThreadC::Start([&] {
        MessageC message;
        PeekMessage(&message, false);  // makes the queue
        threadId = GetCurrentThreadId();
        // Set only after the queue exists and the id is stored, so the main thread's posts cannot
        // fail for lack of a queue.
        ready->Set();
        while (GetMessage(&message)) {
            received.push_back(message.message);
        }
    });
    ASSERT_TRUE(receiver && WaitForObject(*ready, test_support::kWaitLimitMs));
    EXPECT_TRUE(PostThreadMessage(threadId, kFirst, 0, 0));
    EXPECT_TRUE(PostThreadMessage(threadId, kSecond, 0, 0));
    // GetMessage returns false for WM_QUIT, so the receiver's loop ends without recording it.
    EXPECT_TRUE(PostThreadMessage(threadId, WM_QUIT, 0, 0));
    receiver->Join();
    // Read only after Join, so no lock is needed.
    EXPECT_EQ((std::vector<uint32_t>{kFirst, kSecond}), received);
}

TEST(Messages, PostingToAThreadWithoutQueueFails) {
    std::atomic<uint32_t> withoutQueue{0};
    // This thread ends without ever making a queue.
    OnFreshThread([&] { withoutQueue = GetCurrentThreadId(); });
    EXPECT_FALSE(PostThreadMessage(withoutQueue, kFirst, 0, 0));

    std::atomic<uint32_t> ended{0};
    OnFreshThread([&] {
        MessageC message;
        // PeekMessage makes the queue, but the thread ends right after.
        PeekMessage(&message, false);
        ended = GetCurrentThreadId();
    });
    EXPECT_FALSE(PostThreadMessage(ended, kFirst, 0, 0)) << "its queue ended with it";
}

TEST(Messages, MsgWaitForObjectsWakesOnAPostedMessage) {
    auto never = EventC::Create(EventC::ResetMode::kManual, false);
    auto ready = EventC::Create(EventC::ResetMode::kManual, false);
    ASSERT_TRUE(never && ready);
    std::atomic<uint32_t> threadId{0};
    std::atomic<int> result{kWaitFailed - 1};
    std::atomic<uint32_t> taken{0};
    auto waiter = ThreadC::Start([&] {
        MessageC message;
        PeekMessage(&message, false);
        // With a zero timeout, the event unset and no message waiting, the result is a timeout.
        EXPECT_EQ(kWaitTimeout, MsgWaitForObjects({never.get()}, 0));
        threadId = GetCurrentThreadId();
        ready->Set();
        // Blocks with no timeout until the message posted below arrives.
        result = MsgWaitForObjects({never.get()}, kInfinite);
        // The wait leaves the message in the queue, so it is taken here.
        if (PeekMessage(&message, true)) {
            taken = message.message;
        }
    });
    ASSERT_TRUE(waiter && WaitForObject(*ready, test_support::kWaitLimitMs));
    ASSERT_TRUE(PostThreadMessage(threadId, kThird, 0, 0));
    waiter->Join();
    // One object was given, so index 1, one past the last object, means a message woke the wait.
    EXPECT_EQ(1, result.load());
    EXPECT_EQ(kThird, taken.load());
}

TEST(Messages, MsgWaitForObjectsGivesAnObjectBeforeMessages) {
    OnFreshThread([] {
        // Created already set, in auto-reset mode so a wait that succeeds on it clears it.
        auto event = EventC::Create(EventC::ResetMode::kAuto, true);
        ASSERT_TRUE(event);
        PostMessage(nullptr, kFirst, 0, 0);
        // With the event set and a message waiting, the object wins with index 0, and the wait
        // resets the event.
        EXPECT_EQ(0, MsgWaitForObjects({event.get()}, 0));
        // With the event now clear, the waiting message gives index 1.
        EXPECT_EQ(1, MsgWaitForObjects({event.get()}, 0));
        EXPECT_EQ(1, MsgWaitForObjects({event.get()}, 0)) << "waiting takes no message";
        // With no objects, index 0 already means a message.
        EXPECT_EQ(0, MsgWaitForObjects({}, 0));
        DrainMessages();
        // Once the queue is drained, nothing wakes the wait.
        EXPECT_EQ(kWaitTimeout, MsgWaitForObjects({}, 0));
    });
}

// Keyboard hooks ---------------------------------------------------------------------------

struct HookLogC {
    std::vector<std::string> calls;
    HookHandle outer = 0;
    HookHandle inner = 0;
    // The wParam key code that InnerHook swallows instead of passing on.
    uintptr_t swallowKey = 0;
};
// Per thread, since each fresh thread sets its own hooks and reads its own log.
thread_local HookLogC t_hooks;

intptr_t InnerHook(int code, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    t_hooks.calls.push_back("inner " + std::to_string(message) + " " + std::to_string(wParam));
    // Returning nonzero without passing the message on swallows it: the older hook never sees it
    // and it is not delivered.
    if (wParam == t_hooks.swallowKey) {
        return 1;
    }
    // Passes the message on to the next older hook.
    return CallNextKeyboardHook(t_hooks.inner, code, message, wParam, lParam);
}

intptr_t OuterHook(int code, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    t_hooks.calls.push_back("outer " + std::to_string(message) + " " + std::to_string(wParam));
    return CallNextKeyboardHook(t_hooks.outer, code, message, wParam, lParam);
}

TEST(KeyboardHooks, SeeKeyMessagesNewestFirstAndMaySwallowThem) {
    OnFreshThread([] {
        t_hooks.outer = SetKeyboardHook(OuterHook);
        t_hooks.inner = SetKeyboardHook(InnerHook);  // newest: called first
        ASSERT_NE(0u, t_hooks.outer);
        ASSERT_NE(0u, t_hooks.inner);
        t_hooks.swallowKey = 'X';
        PostMessage(nullptr, WM_KEYDOWN, 'A', 1);
        PostMessage(nullptr, WM_KEYDOWN, 'X', 1);
        PostMessage(nullptr, kFirst, 'X', 0);  // no key message: no hook
        PostMessage(nullptr, WM_CHAR, 'a', 1);

        MessageC peeked;
        ASSERT_TRUE(PeekMessage(&peeked, false));
        EXPECT_TRUE(t_hooks.calls.empty()) << "hooks run when a message is taken";

        // The swallowed X key-down is missing, and the application message passes through without
        // reaching any hook.
        EXPECT_EQ((std::vector<uint32_t>{WM_KEYDOWN, kFirst, WM_CHAR}), DrainMessages());
        const std::string down = std::to_string(WM_KEYDOWN);
        const std::string chr = std::to_string(WM_CHAR);
        // 65, 88 and 97 are the character codes of 'A', 'X' and 'a'. X reached only the inner
        // hook, which swallowed it.
        EXPECT_EQ((std::vector<std::string>{"inner " + down + " 65", "outer " + down + " 65",
                                            "inner " + down + " 88", "inner " + chr + " 97",
                                            "outer " + chr + " 97"}),
                  t_hooks.calls);

        EXPECT_TRUE(UnhookKeyboardHook(t_hooks.inner));
        // A second unhook of the same handle fails.
        EXPECT_FALSE(UnhookKeyboardHook(t_hooks.inner));
        t_hooks.calls.clear();
        // With the inner hook gone, nothing swallows X, so the key-up is delivered and only the
        // outer hook sees it.
        PostMessage(nullptr, WM_KEYUP, 'X', 0);
        EXPECT_EQ((std::vector<uint32_t>{WM_KEYUP}), DrainMessages());
        EXPECT_EQ((std::vector<std::string>{"outer " + std::to_string(WM_KEYUP) + " 88"}),
                  t_hooks.calls);
        EXPECT_TRUE(UnhookKeyboardHook(t_hooks.outer));
    });
}

TEST(KeyboardHooks, BelongToTheThreadThatSetThem) {
    OnFreshThread([] {
        const HookHandle hook = SetKeyboardHook(OuterHook);
        ASSERT_NE(0u, hook);
        bool removedElsewhere = true;
        // A thread other than the one that set the hook cannot remove it.
        std::thread([&] { removedElsewhere = UnhookKeyboardHook(hook); }).join();
        EXPECT_FALSE(removedElsewhere);
        EXPECT_TRUE(UnhookKeyboardHook(hook));
        // A null hook function is refused and gives handle 0.
        EXPECT_EQ(0u, SetKeyboardHook(nullptr));
    });
}

}  // namespace
}  // namespace platform
