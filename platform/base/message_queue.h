// The message queue of one thread: posted messages, messages sent by other threads that wait
// for the answer, the quit request, the thread's timers and its keyboard hooks. A thread's queue
// is made the first time the thread uses messages and closed when the thread ends.
//
// The queue is a waitable that is signalled while something can be taken from it (a sent or
// posted message, the quit request, a due timer); a wait takes nothing. The functions of
// messages.h, timers.h and keyboard_hooks.h are the way to use it; the window service keeps the
// queue of each window's owner.
#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "platform/base/event.h"
#include "platform/base/keyboard_hook_chain.h"
#include "platform/base/message.h"
#include "platform/base/mutex.h"
#include "platform/base/timer_table.h"
#include "platform/base/waitable.h"

namespace platform {

class MessageQueueC final : public WaitableI {
public:
    // The calling thread's queue, made on first use; none only when descriptors run out.
    static std::shared_ptr<MessageQueueC> ForCurrentThread();
    // The queue of a live thread; none when that thread has made none or has ended.
    static std::shared_ptr<MessageQueueC> ForThread(uint32_t threadId);
    // Closes the calling thread's queue when it has one: the thread's windows are destroyed,
    // waiting messages and timers are dropped, threads waiting on a message sent to it return with
    // failure, and later posts and sends fail. Runs when a thread ends.
    static void CloseForCurrentThread();

    ~MessageQueueC() override;
    MessageQueueC(const MessageQueueC&) = delete;
    MessageQueueC& operator=(const MessageQueueC&) = delete;

    uint32_t GetThreadId() const { return threadId_; }

    // --- Any thread ---

    // Appends a message; false when the queue is closed.
    bool Post(const MessageC& message) FM_EXCLUDES(mutex_);
    // Puts a message before the posted ones, to be taken next (the character that a key taken
    // from the queue makes); false when the queue is closed.
    bool PostFirst(const MessageC& message) FM_EXCLUDES(mutex_);
    // From a thread other than the owner: hands a window message to the owner and blocks until
    // the owner has called the window procedure, handling meanwhile the messages sent to the
    // calling thread. None when the queue is or gets closed before the message was handled.
    std::optional<intptr_t> Send(WindowHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) FM_EXCLUDES(mutex_);
    // Timers of this queue's thread (see timers.h). False when the queue is closed.
    bool SetTimer(WindowHandle window, uintptr_t id, uint32_t intervalMs, TimerProc proc)
        FM_EXCLUDES(mutex_);
    bool KillTimer(WindowHandle window, uintptr_t id) FM_EXCLUDES(mutex_);
    void KillWindowTimers(WindowHandle window) FM_EXCLUDES(mutex_);
    // Whether the timer exists, and its procedure.
    bool FindTimerProc(WindowHandle window, uintptr_t id, TimerProc* proc) FM_EXCLUDES(mutex_);

    // --- The owner thread only ---

    void PostQuit(int exitCode) FM_EXCLUDES(mutex_);
    // Handles the sent messages, then takes (or, without `remove`, only shows) the next message:
    // a posted one (key messages pass the keyboard hooks first when removed), then the quit
    // request, then a due timer. False when there is none.
    bool Retrieve(MessageC* message, bool remove) FM_EXCLUDES(mutex_);
    // Calls the window procedure for every message sent to this thread.
    void HandleSentMessages() FM_EXCLUDES(mutex_);
    // Waits for the object, calling meanwhile the window procedure for every message sent to
    // this thread; false when the wait failed.
    bool WaitHandlingSent(WaitableI& object) FM_EXCLUDES(mutex_);
    KeyboardHookChainC& GetKeyboardHooks() { return hooks_; }

    int GetPollFd() const override { return epollFd_; }
    bool TryAcquire() override FM_EXCLUDES(mutex_);

private:
    struct SentMessageC;

    MessageQueueC(uint32_t threadId, int epollFd, int timerFd, std::unique_ptr<EventC> posted,
                  std::unique_ptr<EventC> sent);
    static std::shared_ptr<MessageQueueC> Make(uint32_t threadId);
    void Close() FM_EXCLUDES(mutex_);
    bool HasMessagesLocked() const FM_REQUIRES(mutex_);
    void UpdateSignalsLocked() FM_REQUIRES(mutex_);
    void ArmTimerLocked() FM_REQUIRES(mutex_);
    bool PassesKeyboardHooks(const MessageC& message) const;

    const uint32_t threadId_;
    const int epollFd_;  // polls the two events and the timer descriptor below
    const int timerFd_;  // expires when the next timer is due
    const std::unique_ptr<EventC> postedSignal_;  // set while posted messages or quit wait
    const std::unique_ptr<EventC> sentSignal_;    // set while sent messages wait

    mutable MutexC mutex_;
    bool closed_ FM_GUARDED_BY(mutex_) = false;
    std::deque<MessageC> posted_ FM_GUARDED_BY(mutex_);
    std::deque<std::shared_ptr<SentMessageC>> sent_ FM_GUARDED_BY(mutex_);
    bool quitRequested_ FM_GUARDED_BY(mutex_) = false;
    int quitCode_ FM_GUARDED_BY(mutex_) = 0;
    TimerTableC timers_ FM_GUARDED_BY(mutex_);

    KeyboardHookChainC hooks_;  // owner thread only
};

}  // namespace platform
