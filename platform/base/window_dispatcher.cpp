/*
 * Holds the single registered dispatcher in an atomic pointer, so any thread can read it while
 * another registers it.
 */
#include "platform/base/window_dispatcher.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<WindowDispatcherI*> g_dispatcher{nullptr};

}  // namespace

void SetWindowDispatcher(WindowDispatcherI* dispatcher) {
    g_dispatcher.store(dispatcher);
}

WindowDispatcherI* GetWindowDispatcher() {
    return g_dispatcher.load();
}

}  // namespace platform
