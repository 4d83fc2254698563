/*
 * Drives TransferMeterC with a fake clock that reads gNow, which SetUp resets to 100000 before
 * each test, so every elapsed time is set by hand. The figures show the clock is read in
 * milliseconds and speed is given in kilobytes of 1024 bytes per second. A finished transfer's
 * speed covers start to finish. A running one covers only the last ten seconds of samples.
 */
#include "engine/fetch/transfer_meter.h"

#include <gtest/gtest.h>

namespace engine {

namespace {

uint32_t gNow = 0;

uint32_t FakeClock() {
    return gNow;
}

class TransferMeterTest : public ::testing::Test {
protected:
    void SetUp() override { gNow = 100000; }

    TransferMeterC meter_{FakeClock};
};

TEST_F(TransferMeterTest, FinishedTransferSpeedIsOverItsWholeDuration) {
    meter_.Start();
    // 2000 * 1024 bytes in 2000 ms is 1024000 bytes per second, which is 1000 kilobytes per
    // second.
    gNow += 2000;
    meter_.SetReceived(2000 * 1024);
    meter_.Finish(2000 * 1024);
    gNow += 50000;  // the time after the finish does not count
    EXPECT_DOUBLE_EQ(meter_.GetSpeed(), 1000.0);
}

TEST_F(TransferMeterTest, RunningSpeedCountsOnlyTheLastTenSeconds) {
    meter_.Start();
    meter_.SetReceived(1024 * 1000);  // an old burst
    gNow += 20000;
    meter_.SetReceived(1024 * 1000 + 512000);
    gNow += 1000;
    // The first sample is 21 s old when read and falls outside the window. Only 512000 bytes over
    // 1 s remain, which is 500 KB/s.
    EXPECT_DOUBLE_EQ(meter_.GetSpeed(), 500.0);
}

TEST_F(TransferMeterTest, NoMeasurableTimeGivesSpeedZero) {
    meter_.Start();
    meter_.SetReceived(5000);
    EXPECT_EQ(meter_.GetSpeed(), 0.0);  // the only sample is from this very tick
    EXPECT_EQ(meter_.GetSecondsLeft(), 0u);
    meter_.Finish(5000);
    EXPECT_EQ(meter_.GetSpeed(), 0.0);  // started and finished in the same tick
    TransferMeterC idle(FakeClock);
    EXPECT_EQ(idle.GetSpeed(), 0.0);
}

TEST_F(TransferMeterTest, PercentAndTotal) {
    meter_.SetTotal(1000);
    meter_.SetReceived(500);
    EXPECT_EQ(meter_.GetPercent(), 50u);
    EXPECT_EQ(meter_.GetTotal(), 1000u);
    EXPECT_FALSE(meter_.IsComplete());
    meter_.SetReceived(1000);
    EXPECT_EQ(meter_.GetPercent(), 100u);
    EXPECT_TRUE(meter_.IsComplete());
    meter_.SetReceived(1001);
    // Once the received count passes the announced total, the total follows the received count.
    // The expected percent is 0 and IsComplete reads false.
    EXPECT_EQ(meter_.GetPercent(), 0u);
    EXPECT_EQ(meter_.GetTotal(), 1001u);
    EXPECT_FALSE(meter_.IsComplete());
}

TEST_F(TransferMeterTest, PercentOfLargeTransfersDoesNotOverflow) {
    // 3000000000 * 100 does not fit in 32 bits, yet the percent must come out as 75.
    meter_.SetTotal(4000000000u);
    meter_.SetReceived(3000000000u);
    EXPECT_EQ(meter_.GetPercent(), 75u);
}

TEST_F(TransferMeterTest, WithoutAnnouncedTotalThereIsNoPercentOrTimeLeft) {
    meter_.Start();
    meter_.SetReceived(100);
    gNow += 1000;
    EXPECT_EQ(meter_.GetPercent(), 0u);
    EXPECT_EQ(meter_.GetSecondsLeft(), 0u);
    EXPECT_FALSE(meter_.IsComplete());
}

TEST_F(TransferMeterTest, SecondsLeftFollowTheSpeed) {
    meter_.Start();
    meter_.SetTotal(4 * 512000);
    meter_.SetReceived(512000);
    gNow += 1000;  // 500 kilobytes per second, 1500 kilobytes to go
    // 1536000 bytes left at 512000 bytes per second is 3 seconds.
    EXPECT_EQ(meter_.GetSecondsLeft(), 3u);
}

TEST_F(TransferMeterTest, ManySamplesReuseTheOldestEntry) {
    meter_.Start();
    for (uint32_t i = 1; i <= 150; ++i) {
        gNow += 100;
        meter_.SetReceived(i * 1024);
    }
    // The 100 entries hold the last 100 samples, of which 99 are younger than ten seconds.
    gNow += 100;
    // Samples come every 100 ms, so the ten-second window spans 9900 ms and a gain of 99 * 1024
    // bytes. The factor 0.9765625 is 1000 / 1024, turning bytes per millisecond into kilobytes per
    // second, so the expected value is 10.
    EXPECT_DOUBLE_EQ(meter_.GetSpeed(), 99 * 1024 * 0.9765625 / 9900);
    EXPECT_EQ(meter_.GetReceived(), 150u * 1024);
}

}  // namespace

}  // namespace engine
