/*
 * The handler and the program share two lock-free atomics: whether deferring is on, and the first
 * signal noted.
 */
#include "apps/browser/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace apps {

namespace {

std::atomic<bool> deferring{false};
std::atomic<int> noted{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler uses them");

void OnStopSignal(int signal) {
    // exchange stores this signal and returns the earlier one. A second signal, or any signal
    // while not deferring, therefore exits at once with 128 + its number.
    if (!deferring.load() || noted.exchange(signal) != 0) {
        _exit(128 + signal);
    }
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void DeferStopSignals(bool defer) {
    deferring.store(defer);
}

int GetStopSignal() {
    return noted.load();
}

}  // namespace apps
