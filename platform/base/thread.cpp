/*
 * Starts a std::thread that reports its id through a promise, runs the body, closes its message
 * queue and sets a manual-reset event. ThreadC exposes that event as its waitable.
 */
#include "platform/base/thread.h"

#include <future>
#include <system_error>

#include "platform/base/message_queue.h"
#include "platform/base/thread_info.h"

namespace platform {

std::unique_ptr<ThreadC> ThreadC::Start(std::function<void()> body) {
    std::shared_ptr<EventC> ended = EventC::Create(EventC::ResetMode::kManual, false);
    if (!ended) {
        return nullptr;
    }
    std::promise<uint32_t> idPromise;
    std::future<uint32_t> id = idPromise.get_future();
    std::thread thread;
    try {
        thread = std::thread(
            [ended, body = std::move(body), idPromise = std::move(idPromise)]() mutable {
                // The id is set before the body runs, so Start's wait for it does not last as long
                // as the body.
                idPromise.set_value(GetCurrentThreadId());
                body();
                MessageQueueC::CloseForCurrentThread();
                // The lambda holds its own copy of `ended`, so this Set still works after the
                // ThreadC object has been destroyed and the thread detached.
                ended->Set();
            });
    } catch (const std::system_error&) {
        return nullptr;
    }
    // Blocks until the new thread has stored its id.
    const uint32_t threadId = id.get();
    return std::unique_ptr<ThreadC>(new ThreadC(std::move(ended), std::move(thread), threadId));
}

ThreadC::ThreadC(std::shared_ptr<EventC> ended, std::thread thread, uint32_t id)
    : ended_(std::move(ended)), thread_(std::move(thread)), id_(id) {}

ThreadC::~ThreadC() {
    if (thread_.joinable()) {
        // Detaching keeps the destruction of a joinable std::thread from calling std::terminate.
        thread_.detach();
    }
}

void ThreadC::Join() {
    // The joinable check makes a second Join do nothing.
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace platform
