/*
 * Runs one message queue per thread: posted messages, messages sent and waited for, a quit request
 * and timers, all guarded by one mutex. Two manual-reset events and a timerfd share one epoll set.
 * UpdateSignalsLocked keeps the events matching the queue's contents, and ArmTimerLocked keeps the
 * timerfd set to the next timer that falls due. A queue is made on a thread's first use and
 * registered by thread id so that other threads can post or send to it. It is closed when the
 * thread ends. Retrieve answers the sent messages first, then takes posted messages, then the quit
 * request, then due timers.
 */
#include "platform/base/message_queue.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <unordered_map>

#include "platform/base/key_state.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "platform/base/window_dispatcher.h"

namespace platform {

namespace {

// The queues of the live threads, by thread id. Never destroyed, so that threads ending during
// the process's exit still find it.
struct QueueRegistryC {
    MutexC mutex;
    std::unordered_map<uint32_t, std::shared_ptr<MessageQueueC>> queues FM_GUARDED_BY(mutex);
};

QueueRegistryC& Registry() {
    static QueueRegistryC* registry = new QueueRegistryC;
    return *registry;
}

// The calling thread's queue; closed when the thread ends.
struct CurrentQueueC {
    std::shared_ptr<MessageQueueC> queue;
    ~CurrentQueueC() { MessageQueueC::CloseForCurrentThread(); }
};

// The destructor of this thread-local object runs when the thread ends, which is what closes its
// queue.
thread_local CurrentQueueC t_current;

intptr_t CallWindowProcedureOf(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) {
    WindowDispatcherI* dispatcher = GetWindowDispatcher();
    // Without a dispatcher, every sent message is answered with 0.
    return dispatcher != nullptr ? dispatcher->CallWindowProcedure(window, message, wParam, lParam)
                                 : 0;
}

}  // namespace

// The sender and the owning thread share this record; handled tells a message that was answered
// apart from one that Close abandoned.
struct MessageQueueC::SentMessageC {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    std::unique_ptr<EventC> done;  // set by the owner when handled or by closing the queue
    bool handled = false;
    intptr_t result = 0;
};

std::shared_ptr<MessageQueueC> MessageQueueC::ForCurrentThread() {
    if (!t_current.queue) {
        // Make can fail; the null result is then returned, and the next call tries again.
        t_current.queue = Make(GetCurrentThreadId());
        if (t_current.queue) {
            QueueRegistryC& registry = Registry();
            MutexLockC lock(registry.mutex);
            registry.queues[t_current.queue->GetThreadId()] = t_current.queue;
        }
    }
    return t_current.queue;
}

std::shared_ptr<MessageQueueC> MessageQueueC::ForThread(uint32_t threadId) {
    QueueRegistryC& registry = Registry();
    MutexLockC lock(registry.mutex);
    auto found = registry.queues.find(threadId);
    return found != registry.queues.end() ? found->second : nullptr;
}

void MessageQueueC::CloseForCurrentThread() {
    if (!t_current.queue) {
        return;
    }
    // The windows go first, while their procedures can still use the thread's queue.
    if (WindowDispatcherI* dispatcher = GetWindowDispatcher()) {
        dispatcher->DestroyThreadWindows();
    }
    std::shared_ptr<MessageQueueC> queue = std::move(t_current.queue);
    {
        QueueRegistryC& registry = Registry();
        MutexLockC lock(registry.mutex);
        auto found = registry.queues.find(queue->GetThreadId());
        // The entry is erased only when it is this very queue, so a queue registered later under
        // the same thread id stays in place.
        if (found != registry.queues.end() && found->second == queue) {
            registry.queues.erase(found);
        }
    }
    // Holders that got the queue through ForThread keep their pointer, but once it is closed their
    // posts, sends and timers are refused.
    queue->Close();
}

std::shared_ptr<MessageQueueC> MessageQueueC::Make(uint32_t threadId) {
    std::unique_ptr<EventC> posted = EventC::Create(EventC::ResetMode::kManual, false);
    std::unique_ptr<EventC> sent = EventC::Create(EventC::ResetMode::kManual, false);
    if (!posted || !sent) {
        return nullptr;
    }
    const int epollFd = epoll_create1(EPOLL_CLOEXEC);
    const int timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    bool added = epollFd >= 0 && timerFd >= 0;
    // All three descriptors are watched for reading, so the epoll descriptor becomes readable as
    // soon as a post, a send or a timer is waiting.
    for (int fd : {posted->GetPollFd(), sent->GetPollFd(), timerFd}) {
        epoll_event interest{};
        interest.events = EPOLLIN;
        interest.data.fd = fd;
        // After the first failure, `added` stays false and no further epoll_ctl call is made.
        added = added && epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &interest) == 0;
    }
    if (!added) {
        if (epollFd >= 0) {
            close(epollFd);
        }
        if (timerFd >= 0) {
            close(timerFd);
        }
        return nullptr;
    }
    return std::shared_ptr<MessageQueueC>(
        new MessageQueueC(threadId, epollFd, timerFd, std::move(posted), std::move(sent)));
}

MessageQueueC::MessageQueueC(uint32_t threadId, int epollFd, int timerFd,
                             std::unique_ptr<EventC> posted, std::unique_ptr<EventC> sent)
    : threadId_(threadId),
      epollFd_(epollFd),
      timerFd_(timerFd),
      postedSignal_(std::move(posted)),
      sentSignal_(std::move(sent)) {}

MessageQueueC::~MessageQueueC() {
    close(epollFd_);
    close(timerFd_);
}

void MessageQueueC::Close() {
    // Abandoned senders are released outside the mutex; their handled flag stays false, so their
    // Send calls return nullopt.
    std::deque<std::shared_ptr<SentMessageC>> abandoned;
    {
        MutexLockC lock(mutex_);
        closed_ = true;
        abandoned.swap(sent_);
        posted_.clear();
        quitRequested_ = false;
        timers_.Clear();
        UpdateSignalsLocked();
        // With no timers left, ArmTimerLocked passes a zero time, which disarms the timerfd.
        ArmTimerLocked();
    }
    hooks_.Clear();
    for (const auto& sent : abandoned) {
        sent->done->Set();
    }
}

bool MessageQueueC::Post(const MessageC& message) {
    MutexLockC lock(mutex_);
    if (closed_) {
        return false;
    }
    posted_.push_back(message);
    UpdateSignalsLocked();
    return true;
}

// The message goes ahead of everything already posted, so it is taken next.
bool MessageQueueC::PostFirst(const MessageC& message) {
    MutexLockC lock(mutex_);
    if (closed_) {
        return false;
    }
    posted_.push_front(message);
    UpdateSignalsLocked();
    return true;
}

std::optional<intptr_t> MessageQueueC::Send(WindowHandle window, uint32_t message, uintptr_t wParam,
                                            intptr_t lParam) {
    // The sender needs a queue of its own so that it can answer sends made to it while it waits;
    // one is made here when the thread has none.
    std::shared_ptr<MessageQueueC> own = ForCurrentThread();
    auto sent = std::make_shared<SentMessageC>(SentMessageC{
        window, message, wParam, lParam, EventC::Create(EventC::ResetMode::kManual, false)});
    // When no queue or done event can be made, nothing is queued and the send fails.
    if (!own || !sent->done) {
        return std::nullopt;
    }
    {
        MutexLockC lock(mutex_);
        if (closed_) {
            return std::nullopt;
        }
        sent_.push_back(sent);
        UpdateSignalsLocked();
    }
    // While waiting for the answer, answer the messages that other threads send to this one, so
    // that two threads sending to each other do not block each other.
    if (!own->WaitHandlingSent(*sent->done) || !sent->handled) {
        // The result is nullopt when the wait fails or when Close set done without the message
        // being answered.
        return std::nullopt;
    }
    return sent->result;
}

void MessageQueueC::HandleSentMessages() {
    for (;;) {
        std::shared_ptr<SentMessageC> sent;
        {
            MutexLockC lock(mutex_);
            if (sent_.empty()) {
                return;
            }
            // The message is taken off under the mutex, but the window procedure runs without it,
            // so the procedure may post or send to this queue.
            sent = std::move(sent_.front());
            sent_.pop_front();
            UpdateSignalsLocked();
        }
        sent->result =
            CallWindowProcedureOf(sent->window, sent->message, sent->wParam, sent->lParam);
        sent->handled = true;
        sent->done->Set();
    }
}

bool MessageQueueC::WaitHandlingSent(WaitableI& object) {
    for (;;) {
        // Index 0 is the awaited object and index 1 the sent signal; any other result counts as a
        // failed wait.
        const int which = WaitForObjects({&object, sentSignal_.get()}, kInfinite);
        if (which == 0) {
            return true;
        }
        if (which != 1) {
            return false;
        }
        HandleSentMessages();
    }
}

void MessageQueueC::PostQuit(int exitCode) {
    MutexLockC lock(mutex_);
    // Quit is a flag, not a queued message: a repeated PostQuit leaves a single request carrying
    // the last code, and Retrieve hands it out only after every posted message.
    quitRequested_ = true;
    quitCode_ = exitCode;
    UpdateSignalsLocked();
}

bool MessageQueueC::Retrieve(MessageC* message, bool remove) {
    for (;;) {
        // Sent messages are answered on every pass, before any posted message is looked at.
        HandleSentMessages();
        MutexLockC lock(mutex_);
        if (!posted_.empty()) {
            const MessageC next = posted_.front();
            if (remove) {
                posted_.pop_front();
                UpdateSignalsLocked();
                // The key state and the hooks are updated with the mutex released, so a hook
                // procedure may post to this queue.
                lock.Unlock();
                UpdateKeyState(next.message, next.wParam);
                // A message that the hooks swallow is dropped, and the loop looks for the next
                // one. A peek without removal neither updates the key state nor runs the hooks, so
                // both happen when the message is finally removed.
                if (!PassesKeyboardHooks(next)) {
                    continue;
                }
            }
            *message = next;
            return true;
        }
        if (quitRequested_) {
            *message =
                MessageC{nullptr, WM_QUIT, static_cast<uintptr_t>(quitCode_), 0, GetTickCount()};
            if (remove) {
                quitRequested_ = false;
                UpdateSignalsLocked();
            }
            return true;
        }
        // Timer messages come last, only when nothing is posted and no quit is pending; after one
        // is taken, the timerfd is armed again for the next due time.
        std::optional<MessageC> tick = timers_.TakeDue(std::chrono::steady_clock::now(), remove);
        if (!tick) {
            // False means nothing is available yet; the caller has to wait for the queue's
            // signals.
            return false;
        }
        ArmTimerLocked();
        *message = *tick;
        return true;
    }
}

bool MessageQueueC::PassesKeyboardHooks(const MessageC& message) const {
    // Messages that are not key messages always pass. A key message passes only when the chain
    // returns 0, and an empty chain returns 0.
    return !IsKeyMessage(message.message) ||
           hooks_.CallFirst(HC_ACTION, message.message, message.wParam, message.lParam) == 0;
}

bool MessageQueueC::SetTimer(WindowHandle window, uintptr_t id, uint32_t intervalMs,
                             TimerProc proc) {
    MutexLockC lock(mutex_);
    if (closed_) {
        return false;
    }
    // The timer's schedule starts now; re-arming is needed because it may now be the earliest
    // timer due.
    timers_.Set(window, id, intervalMs, proc, std::chrono::steady_clock::now());
    ArmTimerLocked();
    return true;
}

bool MessageQueueC::KillTimer(WindowHandle window, uintptr_t id) {
    MutexLockC lock(mutex_);
    const bool killed = timers_.Kill(window, id);
    ArmTimerLocked();
    return killed;
}

void MessageQueueC::KillWindowTimers(WindowHandle window) {
    MutexLockC lock(mutex_);
    timers_.KillWindow(window);
    ArmTimerLocked();
}

bool MessageQueueC::FindTimerProc(WindowHandle window, uintptr_t id, TimerProc* proc) {
    MutexLockC lock(mutex_);
    return timers_.FindProc(window, id, proc);
}

bool MessageQueueC::TryAcquire() {
    MutexLockC lock(mutex_);
    if (HasMessagesLocked()) {
        return true;
    }
    const auto next = timers_.NextDue();
    // A due timer counts as ready even when its timerfd expiry has not yet been read.
    if (next && *next <= std::chrono::steady_clock::now()) {
        return true;
    }
    // Nothing to take: re-arming clears an expiry that no longer stands (a killed timer).
    ArmTimerLocked();
    return false;
}

bool MessageQueueC::HasMessagesLocked() const {
    return !posted_.empty() || !sent_.empty() || quitRequested_;
}

void MessageQueueC::UpdateSignalsLocked() {
    // A pending quit keeps the posted signal set even when posted_ is empty, so a waiter wakes to
    // take WM_QUIT. Sends have a signal of their own, so WaitHandlingSent can wait for them alone.
    if (!posted_.empty() || quitRequested_) {
        postedSignal_->Set();
    } else {
        postedSignal_->Reset();
    }
    if (!sent_.empty()) {
        sentSignal_->Set();
    } else {
        sentSignal_->Reset();
    }
}

void MessageQueueC::ArmTimerLocked() {
    // A zeroed itimerspec disarms the timerfd when no timer is set; it_interval stays zero, so
    // every arming fires only once.
    itimerspec when{};
    if (const auto next = timers_.NextDue()) {
        const auto since =
            std::chrono::duration_cast<std::chrono::nanoseconds>(next->time_since_epoch());
        // steady_clock counts on CLOCK_MONOTONIC; a zero time would disarm the timer.
        const long long ns = std::max<long long>(since.count(), 1);
        // For example, a due time of 2.5 s on the monotonic clock gives tv_sec 2 and tv_nsec
        // 500000000.
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &when, nullptr);
}

}  // namespace platform
