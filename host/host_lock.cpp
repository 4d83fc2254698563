/*
 * Keeps one process-wide atomic count. LockHostModule raises it, UnlockHostModule lowers it, and
 * IsHostModuleLocked reports whether it is nonzero.
 */
#include "host/host_lock.h"

#include <atomic>

namespace host {

namespace {

std::atomic<long> locks{0};

}  // namespace

void LockHostModule() {
    locks.fetch_add(1, std::memory_order_relaxed);
}

void UnlockHostModule() {
    locks.fetch_sub(1, std::memory_order_acq_rel);
}

bool IsHostModuleLocked() {
    return locks.load(std::memory_order_acquire) != 0;
}

}  // namespace host
