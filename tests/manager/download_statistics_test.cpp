/*
 * Checks DownloadStatisticsC through one helper that raises every kind of count, shared by two
 * tests. The first test requires that a snapshot taken before a reset equals one taken after
 * counting the same way again. The second requires that a reset zeroes every count except the
 * links still in buffer. All expected numbers follow from the helper's calls, so changing the
 * helper means changing both tests.
 */
#include "manager/download_statistics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <map>

namespace manager {

namespace {

// Every kind of count raised once or more.
void CountEverything(DownloadStatisticsC& statistics) {
    // One call raises three counters at once by ORing their flag bits, and each of the three gets
    // 2.
    statistics.AddToCounters(kStatInBuffer | kStatLinksChecked | kStatFailed, 2);
    statistics.AddStoredBytes(4096);
    statistics.CountPageRead();
    // The two true calls give stoppedLinks 2 and the false one gives otherEnds 1, as both tests
    // expect.
    statistics.CountUntoldEnd(true);
    statistics.CountUntoldEnd(true);
    statistics.CountUntoldEnd(false);
    statistics.CountAlreadyStored("http://site/a.jpg");
    statistics.CountAlreadyStored("http://site/a.jpg");  // linked twice: one file
    statistics.CountAlreadyStored("http://site/b.jpg");
    statistics.AddStoreFailure(ENAMETOOLONG);
    // The last store error wins: lastStoreError is expected to be ENOSPC, while storeFailures
    // counts both calls as 2.
    statistics.AddStoreFailure(ENOSPC);
    statistics.CountFailure(404);
}

TEST(DownloadStatisticsTest, ASnapshotKeepsWhatWasCountedWhenItWasTaken) {
    DownloadStatisticsC statistics;
    CountEverything(statistics);
    const DownloadStatisticsC::SnapshotC before = statistics.Snapshot();
    statistics.Reset();
    CountEverything(statistics);

    // The early snapshot and a fresh one must show the same numbers, so a snapshot keeps its
    // values across the Reset and the recount.
    for (const DownloadStatisticsC::SnapshotC& counted : {before, statistics.Snapshot()}) {
        EXPECT_EQ(counted.GetCounter(kStatLinksChecked), 2);
        EXPECT_EQ(counted.GetCounter(kStatFailed), 2);
        EXPECT_EQ(counted.GetCounter(kStatDownloaded), 0);
        EXPECT_EQ(counted.storedBytes, 4096);
        EXPECT_EQ(counted.pagesRead, 1);
        EXPECT_EQ(counted.stoppedLinks, 2);
        EXPECT_EQ(counted.otherEnds, 1);
        EXPECT_EQ(counted.alreadyStoredFiles, 2) << "an address counted before the reset counts "
                                                    "again after it";
        EXPECT_EQ(counted.storeFailures, 2);
        EXPECT_EQ(counted.lastStoreError, ENOSPC);
        EXPECT_EQ(counted.failures, (std::map<uint32_t, int32_t>{{404, 1}}));
        EXPECT_TRUE(counted.AnyCounterSet());
    }
    // InBuffer is the one count that differs: it survives Reset, so the second round adds 2 to the
    // 2 left, giving 4.
    EXPECT_EQ(before.GetCounter(kStatInBuffer), 2);
    EXPECT_EQ(statistics.Snapshot().GetCounter(kStatInBuffer), 4) << "the links still waiting";
}

TEST(DownloadStatisticsTest, AResetZeroesEverythingButTheLinksInBuffer) {
    DownloadStatisticsC statistics;
    CountEverything(statistics);
    statistics.Reset();
    DownloadStatisticsC::SnapshotC expected;
    // Only the InBuffer slot of the expected array is set. Its index is the position of that
    // flag's single bit, found by counting trailing zeros.
    expected.counters[static_cast<size_t>(std::countr_zero(static_cast<uint32_t>(kStatInBuffer)))] =
        2;
    const DownloadStatisticsC::SnapshotC counted = statistics.Snapshot();
    EXPECT_EQ(counted.counters, expected.counters);
    EXPECT_EQ(counted.storedBytes, 0);
    EXPECT_EQ(counted.pagesRead, 0);
    EXPECT_EQ(counted.stoppedLinks, 0);
    EXPECT_EQ(counted.otherEnds, 0);
    EXPECT_EQ(counted.alreadyStoredFiles, 0);
    EXPECT_EQ(counted.storeFailures, 0);
    EXPECT_EQ(counted.lastStoreError, 0);
    EXPECT_TRUE(counted.failures.empty());
    // AnyCounterSet is false although the InBuffer counter still holds 2, so that counter is not
    // among those it checks.
    EXPECT_FALSE(counted.AnyCounterSet());
    EXPECT_EQ(counted.GetCounter(0), 0) << "no bit";
}

}  // namespace

}  // namespace manager
