// The byte counts, speed, percentage and time left of one item's transfer.
//
// The crawl thread writes a meter while the Download Manager window's thread reads it; every
// operation takes the meter's own lock, so a reader always sees one consistent state.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/mutex.h"

namespace engine {

class TransferMeterC {
public:
    // The clock that the meter reads: a millisecond tick count (platform::GetTickCount).
    using ClockFn = uint32_t (*)();

    explicit TransferMeterC(ClockFn clock = nullptr);
    virtual ~TransferMeterC() = default;
    TransferMeterC(const TransferMeterC&) = delete;
    TransferMeterC& operator=(const TransferMeterC&) = delete;

    // The final size once known, else the announced total.
    virtual uint32_t GetTotal() const;
    virtual uint32_t GetReceived() const;
    // Kilobytes (of 1024 bytes) per second: over the whole transfer once finished, over the last
    // ten seconds while running; 0 when no time has passed.
    virtual double GetSpeed() const;
    // 0 to 100; 0 without an announced total or when more than it has arrived.
    virtual uint32_t GetPercent() const;
    virtual uint32_t GetSecondsLeft() const;
    virtual void Start();
    virtual void SetTotal(uint32_t total);
    virtual void Finish(uint32_t size);
    virtual void SetReceived(uint32_t received);
    // All announced bytes have arrived.
    virtual bool IsComplete() const;

private:
    static constexpr size_t kSampleCount = 100;
    static constexpr uint32_t kSpeedWindowMs = 10000;

    struct SampleC {
        uint32_t bytes = 0;  // 0: the entry is free
        uint32_t tick = 0;
    };

    double GetSpeedLocked() const FM_REQUIRES(mutex_);

    const ClockFn clock_;
    mutable platform::MutexC mutex_;
    uint32_t startTick_ FM_GUARDED_BY(mutex_) = 0;
    uint32_t finishTick_ FM_GUARDED_BY(mutex_) = 0;
    bool finished_ FM_GUARDED_BY(mutex_) = false;
    uint32_t announcedTotal_ FM_GUARDED_BY(mutex_) = 0;
    uint32_t finalSize_ FM_GUARDED_BY(mutex_) = 0;
    uint32_t received_ FM_GUARDED_BY(mutex_) = 0;
    std::array<SampleC, kSampleCount> samples_ FM_GUARDED_BY(mutex_){};
};

}  // namespace engine
