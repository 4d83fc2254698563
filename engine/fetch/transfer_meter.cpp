/*
 * Tracks one transfer's progress from tick-stamped samples. SetReceived records each rise in the
 * received count with the clock's tick, and GetSpeed sums the samples younger than kSpeedWindowMs
 * to give a rolling rate until Finish fixes an overall one. SetTotal and Finish supply the totals
 * the other getters use. GetSpeedLocked lets GetSecondsLeft read the speed inside its own lock.
 */
#include "engine/fetch/transfer_meter.h"

#include <algorithm>

#include "platform/base/thread_info.h"

namespace engine {

namespace {

// Bytes per millisecond times this factor give kilobytes of 1024 bytes per second.
constexpr double kKilobytesPerSecondFactor = 0.9765625;

}  // namespace

TransferMeterC::TransferMeterC(ClockFn clock) : clock_(clock ? clock : platform::GetTickCount) {}

uint32_t TransferMeterC::GetTotal() const {
    platform::MutexLockC lock(mutex_);
    return finalSize_ > 0 ? finalSize_ : announcedTotal_;
}

uint32_t TransferMeterC::GetReceived() const {
    platform::MutexLockC lock(mutex_);
    return received_;
}

double TransferMeterC::GetSpeed() const {
    platform::MutexLockC lock(mutex_);
    return GetSpeedLocked();
}

double TransferMeterC::GetSpeedLocked() const {
    if (finished_) {
        const uint32_t elapsed = finishTick_ - startTick_;
        // Example: 2048 bytes over 1000 ms give 2048 × 0.9765625 / 1000 = 2.0 kilobytes per
        // second.
        return elapsed == 0 ? 0.0 : received_ * kKilobytesPerSecondFactor / elapsed;
    }
    const uint32_t now = clock_();
    uint64_t bytes = 0;
    uint32_t oldestAge = 0;
    bool any = false;
    for (const SampleC& sample : samples_) {
        // Unsigned subtraction keeps ages right across a tick wraparound. Example: 5000 bytes aged
        // 4000 ms and 3000 aged 1000 ms give 8000 × 0.9765625 / 4000 ≈ 1.95.
        const uint32_t age = now - sample.tick;
        if (sample.bytes == 0 || age >= kSpeedWindowMs) {
            continue;
        }
        bytes += sample.bytes;
        oldestAge = any ? std::max(oldestAge, age) : age;
        any = true;
    }
    if (!any || oldestAge == 0) {
        return 0.0;
    }
    return static_cast<double>(bytes) * kKilobytesPerSecondFactor / oldestAge;
}

uint32_t TransferMeterC::GetPercent() const {
    platform::MutexLockC lock(mutex_);
    if (announcedTotal_ < 1 || received_ > announcedTotal_) {
        return 0;
    }
    // The 64-bit product cannot overflow; 3000 of 4000 gives 75.
    return static_cast<uint32_t>(uint64_t{received_} * 100 / announcedTotal_);
}

uint32_t TransferMeterC::GetSecondsLeft() const {
    platform::MutexLockC lock(mutex_);
    if (announcedTotal_ < 1 || received_ > announcedTotal_) {
        return 0;
    }
    const double speed = GetSpeedLocked();
    if (speed <= 0.0) {
        return 0;
    }
    // Example: 10240 bytes left at 2.0 KB/s give 5 seconds, truncated.
    return static_cast<uint32_t>((announcedTotal_ - received_) / 1024.0 / speed);
}

void TransferMeterC::Start() {
    platform::MutexLockC lock(mutex_);
    startTick_ = clock_();
}

void TransferMeterC::SetTotal(uint32_t total) {
    platform::MutexLockC lock(mutex_);
    announcedTotal_ = total;
}

void TransferMeterC::Finish(uint32_t size) {
    platform::MutexLockC lock(mutex_);
    finalSize_ = size;
    finishTick_ = clock_();
    finished_ = true;
}

void TransferMeterC::SetReceived(uint32_t received) {
    platform::MutexLockC lock(mutex_);
    // A free entry is taken first. With none free, the entry with the earliest tick is taken,
    // compared as a signed difference so that wraparound still orders them. An unchanged count
    // stores 0 bytes, which leaves the entry free.
    SampleC* chosen = &samples_[0];
    for (SampleC& sample : samples_) {
        if (sample.bytes == 0) {
            chosen = &sample;
            break;
        }
        if (static_cast<int32_t>(sample.tick - chosen->tick) < 0) {
            chosen = &sample;
        }
    }
    *chosen = {received - received_, clock_()};
    received_ = received;
    // Bytes past the announced total become the final size that GetTotal reports.
    if (received > announcedTotal_) {
        finalSize_ = received;
    }
}

bool TransferMeterC::IsComplete() const {
    platform::MutexLockC lock(mutex_);
    return announcedTotal_ >= 1 && received_ == announcedTotal_;
}

}  // namespace engine
