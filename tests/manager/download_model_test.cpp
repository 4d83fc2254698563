/*
 * Tests the model the download manager keeps for its window: statistics counters, file records,
 * job records and pending records. Most tests call DownloadModelC directly. The rest go through
 * DownloadModelObserverC and read the manager's model inside DownloadManagerC::ChangeModel. A file
 * record is made by UpdateFileRecord when its last argument is true, gets its state from the
 * item's skip reason in FinishFileRecord, and leaves at PurgeFileRecords once the purge delay has
 * passed, unless a grid row still links it. Pending records copy a crawl item's priority and take
 * a page's raises at PurgePending. A fake clock lets the purge delay be stepped to the
 * millisecond.
 */
#include "manager/download_model.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "manager/download_manager.h"

#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"
#include "engine/fetch/transfer_meter.h"
#include "manager/download_job.h"
#include "manager/download_manager_texts.h"
#include "manager/download_model_observer.h"
#include "manager/job_manager.h"
#include "tests/manager/fake_item.h"

using engine::ContentClass;
using engine::SkipReason;
using engine::TransferMeterC;

namespace manager {

namespace {

// The fake clock that the model and the transfer meter read; the fixture sets it back to 1000, so
// time moved forward in one test does not reach the next.
uint32_t gNow = 1000;
uint32_t TestClock() {
    return gNow;
}

// Members are built in declaration order, so jobManager exists before job takes its address, and
// the model gets the fake clock.
class DownloadModelTest : public ::testing::Test {
protected:
    DownloadModelTest() { gNow = 1000; }

    JobManagerC jobManager{"", 1000};
    DownloadJobC job{&jobManager};
    DownloadModelC model{TestClock};
};

// Each case pairs a skip reason with the statistic bits for a link skipped before any transfer and
// for an item that finished. A server-disabled link counts as another server only when skipped.
// Buffer-full and server-ratio skips both count as buffer full, without a link checked.
TEST(DownloadStatistics, SkippedAndFinishedItemsRaiseTheirCounters) {
    struct CaseC {
        SkipReason reason;
        uint32_t skipped;
        uint32_t finished;
    };
    const CaseC cases[] = {
        {SkipReason::kOk, 0, kStatLinksChecked | kStatDownloaded},
        {SkipReason::kUnknown, 0, kStatLinksChecked},
        {SkipReason::kFileTypeDisabled, kStatLinksChecked | kStatWrongType,
         kStatLinksChecked | kStatWrongType},
        {SkipReason::kFileTooSmall, kStatLinksChecked | kStatTooSmall,
         kStatLinksChecked | kStatTooSmall},
        {SkipReason::kFileTooLarge, kStatLinksChecked | kStatTooLarge,
         kStatLinksChecked | kStatTooLarge},
        {SkipReason::kServerDisabled, kStatLinksChecked | kStatOtherServers, kStatLinksChecked},
        {SkipReason::kDownloadError, 0, kStatLinksChecked | kStatFailed},
        {SkipReason::kKilled, 0, kStatLinksChecked},
        {SkipReason::kBufferFull, kStatBufferFull, kStatLinksChecked},
        {SkipReason::kMaxDepthExceeded, 0, kStatLinksChecked},
        {SkipReason::kServerRatioExceeded, kStatBufferFull, kStatLinksChecked},
        {SkipReason::kAlreadyDownloaded, kStatAlreadyDownloaded,
         kStatLinksChecked | kStatAlreadyDownloaded},
        {SkipReason::kRequiredPatternMissing, kStatLinksChecked | kStatRequiredMissing,
         kStatLinksChecked},
        {SkipReason::kIllegalPattern, kStatLinksChecked | kStatIllegalPattern, kStatLinksChecked},
        {SkipReason::kPictureTooSmall, kStatLinksChecked | kStatPictureTooSmall,
         kStatLinksChecked | kStatPictureTooSmall},
    };
    for (const CaseC& c : cases) {
        // Both functions take the reason as its raw int32_t code, so the enum is cast first.
        const int32_t reason = static_cast<int32_t>(c.reason);
        EXPECT_EQ(SkippedItemStatBits(reason), c.skipped) << "skipped, reason " << reason;
        EXPECT_EQ(FinishedItemStatBits(reason), c.finished) << "finished, reason " << reason;
    }
}

// The in-buffer counter ends at 3 - 1 = 2 and keeps that value through Reset. Since AnyCounterSet
// is false afterwards, it does not look at that counter.
TEST_F(DownloadModelTest, CountersResetAllButTheLinksInBuffer) {
    // One call adds 3 to each of the three counters whose bits are combined.
    model.GetStatistics().AddToCounters(kStatInBuffer | kStatLinksChecked | kStatAlreadyDownloaded,
                                        3);
    model.GetStatistics().AddToCounters(kStatInBuffer, -1);
    EXPECT_EQ(model.GetStatistics().Snapshot().GetCounter(kStatInBuffer), 2);
    EXPECT_TRUE(model.GetStatistics().Snapshot().AnyCounterSet());
    model.GetStatistics().Reset();
    EXPECT_EQ(model.GetStatistics().Snapshot().GetCounter(kStatInBuffer), 2);
    EXPECT_EQ(model.GetStatistics().Snapshot().GetCounter(kStatLinksChecked), 0);
    EXPECT_EQ(model.GetStatistics().Snapshot().GetCounter(kStatAlreadyDownloaded), 0);
    EXPECT_FALSE(model.GetStatistics().Snapshot().AnyCounterSet());
}

TEST_F(DownloadModelTest, AFileRecordIsMadeOnlyWhenAskedAndFinishesByItsReason) {
    TestItemC item(7, "http://site/dir/a%20b.jpg");
    // With false, no record is made for an item that has none yet.
    model.UpdateFileRecord(&job, &item, false);
    EXPECT_TRUE(model.GetFileRecords().empty());
    // With true the record is keyed by the item's id, 7, and keeps the address as given, still
    // percent-escaped.
    model.UpdateFileRecord(&job, &item, true);
    ASSERT_EQ(model.GetFileRecords().count(7), 1u);
    EXPECT_EQ(model.GetFileRecords()[7]->address, "http://site/dir/a%20b.jpg");
    EXPECT_TRUE(model.FileStateIs(7, FileRecordState::kRunning));

    item.dataFile = "/galleries/site/a b.jpg";
    // The job record has to exist before the finish, or GetJobFileCount would have nothing to
    // count the added file against.
    model.AddJobRecord(&job, "site", nullptr);
    model.FinishFileRecord(&job, &item);
    EXPECT_TRUE(model.FileStateIs(7, FileRecordState::kAdded));
    EXPECT_EQ(model.GetStoredPath(7), "/galleries/site/a b.jpg");
    EXPECT_EQ(model.GetJobFileCount(&job), 1);
    RetryDataC retry;
    // Only finished states such as Failed give retry data; an Added record gives none.
    EXPECT_FALSE(model.GetRetryData(7, &retry));  // nothing to retry for an added file
}

// Both records are set to 2.5 KB, but only the added one counts: 2.5 × 1024 = 2560 bytes. The
// failed one adds nothing, and Reset brings the sum back to 0.
TEST_F(DownloadModelTest, StoredBytesCountTheAddedFilesOnlyAndResetWithTheCounters) {
    model.AddJobRecord(&job, "site", nullptr);
    TestItemC added(1, "http://site/a.jpg");
    TestItemC failed(2, "http://site/b.jpg", SkipReason::kDownloadError);
    for (TestItemC* item : {&added, &failed}) {
        model.UpdateFileRecord(&job, item, true);
        model.GetFileRecords()[item->GetId()]->sizeKb = 2.5f;
        model.FinishFileRecord(&job, item);
    }
    EXPECT_EQ(model.GetStatistics().Snapshot().storedBytes, 2560);
    model.GetStatistics().Reset();
    EXPECT_EQ(model.GetStatistics().Snapshot().storedBytes, 0);
}

// The transfer meter counts in 32 bits; a file's size once done does not, and is what the Files
// grid and the bytes stored show.
TEST_F(DownloadModelTest, AFileBeyondFourGibibytesShowsItsWholeSize) {
    // kSize is 5 × 2^30 + 512 = 5368709632 bytes. Cut to 32 bits it is 1073742336, that is
    // 1048576.5 KB, shown as 1048.6 MB. The whole size is 5242880.5 KB, shown as 5242.9 MB.
    DownloadManagerC manager("", DownloadManagerTimingC{1, 1});
    // The observer takes a job manager of its own, which ends with it.
    DownloadModelObserverC observer(&manager, CreateJobManager("", 1000));
    constexpr int64_t kSize = (int64_t{5} << 30) + 512;
    TransferMeterC meter(TestClock);
    meter.Start();
    meter.SetTotal(static_cast<uint32_t>(kSize));  // 1 GiB and 512 bytes: what 32 bits keep
    meter.SetReceived(static_cast<uint32_t>(kSize));
    TestItemC item(1, "http://site/film.avi");
    item.meter = &meter;
    // While running, the record's size comes from the meter, so it can only be the 32-bit count.
    observer.OnItemDownloading(&job, &item);
    // ChangeModel hands the manager's model to the lambda, which is why the checks are made inside
    // it.
    manager.ChangeModel([](DownloadModelC& counted) {
        EXPECT_EQ(FormatFileSize(counted.GetFileRecords()[1]->sizeKb), "1048.6 MB");
    });
    meter.Finish(static_cast<uint32_t>(kSize));
    // Only the item's 64-bit size carries the whole length; the finish takes the record's size and
    // the stored bytes from it.
    item.size = kSize;
    observer.OnItemFinished(&job, &item);
    manager.ChangeModel([&](DownloadModelC& counted) {
        EXPECT_EQ(counted.GetStatistics().Snapshot().storedBytes, kSize);
        EXPECT_EQ(FormatFileSize(counted.GetFileRecords()[1]->sizeKb), "5242.9 MB");
        EXPECT_TRUE(counted.FileStateIs(1, FileRecordState::kAdded));
    });
}

TEST_F(DownloadModelTest, AFileThatCouldNotBeStoredCountsAsFailedWithItsCause) {
    DownloadManagerC manager("", DownloadManagerTimingC{1, 1});
    // The observer's job manager ends with it.
    DownloadModelObserverC observer(&manager, CreateJobManager("", 1000));
    TestItemC stored(1, "http://site/a.jpg");
    TestItemC full(2, "http://site/b.jpg", SkipReason::kDownloadError);
    full.storeError = ENOSPC;
    TestItemC tooLong(3, "http://site/c.jpg", SkipReason::kDownloadError);
    tooLong.storeError = ENAMETOOLONG;
    TestItemC lost(4, "http://site/d.jpg", SkipReason::kDownloadError);  // a transfer failed
    // tooLong finishes before full, so lastStoreError being ENOSPC shows that the last store
    // failure is kept.
    for (TestItemC* item : {&stored, &tooLong, &full, &lost}) {
        observer.OnItemFinished(&job, item);
    }
    manager.ChangeModel([](DownloadModelC& counted) {
        EXPECT_EQ(counted.GetStatistics().Snapshot().GetCounter(kStatDownloaded), 1);
        // full, tooLong and lost are the three failures. Only the two with a storeError count as
        // store failures, and Reset sets that count back to 0.
        EXPECT_EQ(counted.GetStatistics().Snapshot().GetCounter(kStatFailed), 3);
        EXPECT_EQ(counted.GetStatistics().Snapshot().storeFailures, 2);
        EXPECT_EQ(counted.GetStatistics().Snapshot().lastStoreError, ENOSPC);
        counted.GetStatistics().Reset();
        EXPECT_EQ(counted.GetStatistics().Snapshot().storeFailures, 0);
    });
}

// Five items fail. The failures map sums to 4: two 404s, one 12002 and one with code 0. The ENOSPC
// item is counted under storeFailures instead, and the too-small item is counted as a skip.
TEST_F(DownloadModelTest, FailedDownloadsAreCountedByTheirFailureCode) {
    DownloadManagerC manager("", DownloadManagerTimingC{1, 1});
    DownloadModelObserverC observer(&manager, CreateJobManager("", 1000));
    const struct {
        uint32_t failureCode;
        int storeError;
    } failed[] = {{404, 0}, {12002, 0}, {404, 0}, {0, 0}, {0, ENOSPC}};
    int32_t id = 0;
    for (const auto& [failureCode, storeError] : failed) {
        ++id;
        TestItemC item(id, "http://site/" + std::to_string(id) + ".jpg",
                       SkipReason::kDownloadError);
        item.failureCode = failureCode;
        item.storeError = storeError;
        observer.OnItemFinished(&job, &item);
    }
    // Skipped, not failed.
    TestItemC small(id + 1, "http://site/small.jpg", SkipReason::kFileTooSmall);
    observer.OnItemFinished(&job, &small);
    manager.ChangeModel([](DownloadModelC& counted) {
        EXPECT_EQ(counted.GetStatistics().Snapshot().GetCounter(kStatFailed), 5);
        // The file that could not be stored is told by its own cause.
        EXPECT_EQ(counted.GetStatistics().Snapshot().storeFailures, 1);
        EXPECT_EQ(counted.GetStatistics().Snapshot().failures,
                  (std::map<uint32_t, int32_t>{{0, 1}, {404, 2}, {12002, 1}}));
        counted.GetStatistics().Reset();
        EXPECT_TRUE(counted.GetStatistics().Snapshot().failures.empty());
    });
}

// All five links count as checked. The two kKilled count as stopped links and kUnknown as another
// end. kOk and kDownloadError count in their own counters, so neither appears here.
TEST_F(DownloadModelTest, LinksThatEndInNoCountedWayAreCountedApart) {
    DownloadManagerC manager("", DownloadManagerTimingC{1, 1});
    DownloadModelObserverC observer(&manager, CreateJobManager("", 1000));
    const SkipReason reasons[] = {SkipReason::kKilled, SkipReason::kOk, SkipReason::kKilled,
                                  SkipReason::kUnknown, SkipReason::kDownloadError};
    int32_t id = 0;
    for (const SkipReason reason : reasons) {
        ++id;
        TestItemC item(id, "http://site/" + std::to_string(id) + ".jpg", reason);
        observer.OnItemFinished(&job, &item);
    }
    manager.ChangeModel([](DownloadModelC& counted) {
        EXPECT_EQ(counted.GetStatistics().Snapshot().GetCounter(kStatLinksChecked), 5);
        EXPECT_EQ(counted.GetStatistics().Snapshot().stoppedLinks, 2);
        EXPECT_EQ(counted.GetStatistics().Snapshot().otherEnds, 1);
    });
}

// The status text takes the HTTP code or failure code, or else the store error, and falls back to
// a plain "Failed".
TEST_F(DownloadModelTest, AFailedFileTellsWhyWhereTheCrawlSaid) {
    const struct {
        uint32_t failureCode;
        int storeError;
        const char* status;
    } cases[] = {
        {404, 0, "Failed (HTTP 404 Not Found)"},
        {12002, 0, "Failed (timed out)"},
        {0, ENOSPC, "Failed (no space left on the device)"},
        {0, 0, "Failed"},
    };
    int32_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ++id;
        TestItemC item(id, "http://site/" + std::to_string(id) + ".jpg",
                       SkipReason::kDownloadError);
        item.failureCode = c.failureCode;
        item.storeError = c.storeError;
        model.UpdateFileRecord(&job, &item, true);
        model.FinishFileRecord(&job, &item);
        const FileRecordC& record = *model.GetFileRecords().at(id);
        EXPECT_EQ(GetFileStatusText(record), c.status);
    }
    // A retry that runs again tells no old reason.
    DownloadJobC retryJob(&jobManager);
    // After SetRetryJob, the retry job's item 90 updates record 1 rather than making one of its
    // own.
    model.SetRetryJob(1, &retryJob);
    TestItemC again(90, "http://site/1.jpg");
    model.UpdateFileRecord(&retryJob, &again, true);
    EXPECT_EQ(GetFileStatusText(*model.GetFileRecords().at(1)), "Running");
}

// GetJobRecord takes the index in the order the records were added: 0 is "one", 1 is "two", and 2
// is past the end, so it gives nullptr.
TEST_F(DownloadModelTest, AJobRecordKeepsWhereItsGalleryIsAfterTheJobFinished) {
    DownloadJobC other(&jobManager);
    model.AddJobRecord(&job, "one", nullptr);
    model.AddJobRecord(&other, "two", nullptr);
    model.SetJobGalleryFiles(&other, "/galleries/two", "/galleries/two/two.xml");
    model.FinishJobRecord(&other);
    ASSERT_NE(model.GetJobRecord(1), nullptr);
    EXPECT_EQ(model.GetJobRecord(1)->galleryFolder, "/galleries/two");
    EXPECT_EQ(model.GetJobRecord(1)->descriptionFile, "/galleries/two/two.xml");
    EXPECT_EQ(model.GetJobRecord(0)->galleryFolder, "");
    EXPECT_EQ(model.GetJobRecord(2), nullptr);
}

// Only Added, Failed and Stopped records outlive the purge. Every other finished state goes once
// the delay has passed.
TEST_F(DownloadModelTest, FinishedStatesAndWhatIsPurgedAfterFiveSeconds) {
    struct CaseC {
        SkipReason reason;
        ContentClass contentClass;
        FileRecordState state;
        bool kept;
    };
    const CaseC cases[] = {
        {SkipReason::kOk, ContentClass::kJpeg, FileRecordState::kAdded, true},
        {SkipReason::kFileTypeDisabled, ContentClass::kPage, FileRecordState::kHtml, false},
        {SkipReason::kFileTypeDisabled, ContentClass::kOther, FileRecordState::kNoFile, false},
        {SkipReason::kFileTooSmall, ContentClass::kJpeg, FileRecordState::kTooSmall, false},
        {SkipReason::kFileTooLarge, ContentClass::kJpeg, FileRecordState::kTooLarge, false},
        {SkipReason::kDownloadError, ContentClass::kJpeg, FileRecordState::kFailed, true},
        {SkipReason::kKilled, ContentClass::kJpeg, FileRecordState::kStopped, true},
        {SkipReason::kPictureTooSmall, ContentClass::kJpeg, FileRecordState::kPictureTooSmall,
         false},
        // Stored meanwhile by another writer into the same gallery.
        {SkipReason::kAlreadyDownloaded, ContentClass::kJpeg, FileRecordState::kNoFile, false},
    };
    std::vector<std::unique_ptr<TestItemC>> items;
    int32_t id = 0;
    for (const CaseC& c : cases) {
        ++id;
        items.push_back(
            std::make_unique<TestItemC>(id, "http://site/f" + std::to_string(id), c.reason));
        items.back()->contentClass = c.contentClass;
        model.UpdateFileRecord(&job, items.back().get(), true);
        model.FinishFileRecord(&job, items.back().get());
        EXPECT_TRUE(model.FileStateIs(id, c.state)) << "case " << id;
    }
    // One millisecond short of the delay nothing is due; at the exact delay the records are due.
    gNow += DownloadModelC::kPurgeDelayMs - 1;
    EXPECT_FALSE(model.AnyFileRecordDue());
    gNow += 1;
    EXPECT_TRUE(model.AnyFileRecordDue());
    model.PurgeFileRecords();
    id = 0;
    for (const CaseC& c : cases) {
        ++id;
        EXPECT_EQ(model.GetFileRecords().count(id), c.kept ? 1u : 0u) << "case " << id;
    }
    RetryDataC retry;
    // Case 6 is the kDownloadError item, whose kept record still gives its address and referer for
    // a retry.
    ASSERT_TRUE(model.GetRetryData(6, &retry));
    EXPECT_EQ(retry.address, "http://site/f6");
    EXPECT_EQ(retry.referer, "http://site/page.html");
}

// While rowLink is set, a purge only marks the record removed. The next purge after the window
// clears rowLink erases it.
TEST_F(DownloadModelTest, ARecordWithARowStaysUntilTheWindowLetsItGo) {
    TestItemC item(3, "http://site/page.html", SkipReason::kFileTypeDisabled);
    item.contentClass = ContentClass::kPage;
    model.UpdateFileRecord(&job, &item, true);
    model.GetFileRecords()[3]->rowLink = &item;
    model.FinishFileRecord(&job, &item);
    gNow += DownloadModelC::kPurgeDelayMs;
    model.PurgeFileRecords();
    ASSERT_EQ(model.GetFileRecords().count(3), 1u);
    EXPECT_TRUE(model.GetFileRecords()[3]->removed);
    model.GetFileRecords()[3]->rowLink = nullptr;
    model.PurgeFileRecords();
    EXPECT_EQ(model.GetFileRecords().count(3), 0u);
}

// The retry job's first item (id 90) takes over failed record 4. The map keeps its one entry under
// the old key, and that record goes from Running to Added.
TEST_F(DownloadModelTest, ARetryJobsFirstItemTakesOverTheFailedRecord) {
    TestItemC failed(4, "http://site/x.jpg", SkipReason::kDownloadError);
    model.UpdateFileRecord(&job, &failed, true);
    model.FinishFileRecord(&job, &failed);
    DownloadJobC retryJob(&jobManager);
    model.SetRetryJob(4, &retryJob);

    TestItemC again(90, "http://site/x.jpg");
    model.UpdateFileRecord(&retryJob, &again, true);
    EXPECT_EQ(model.GetFileRecords().size(), 1u);
    EXPECT_TRUE(model.FileStateIs(4, FileRecordState::kRunning));
    model.FinishFileRecord(&retryJob, &again);
    EXPECT_TRUE(model.FileStateIs(4, FileRecordState::kAdded));
}

// The takeovers do not depend on order. An item of the ordinary job (91) gets its own record, and
// each retry job's first item reaches the record set for it. Setting record 5 twice still leaves a
// single takeover, so 3 records follow.
TEST_F(DownloadModelTest, EachRetryJobTakesOverItsOwnRecordOnceAmongNewRecords) {
    TestItemC first(4, "http://site/a.jpg", SkipReason::kDownloadError);
    TestItemC second(5, "http://site/b.jpg", SkipReason::kDownloadError);
    for (TestItemC* failed : {&first, &second}) {
        model.UpdateFileRecord(&job, failed, true);
        model.FinishFileRecord(&job, failed);
    }
    DownloadJobC retryFirst(&jobManager);
    DownloadJobC retrySecond(&jobManager);
    model.SetRetryJob(4, &retryFirst);
    model.SetRetryJob(5, &retrySecond);
    model.SetRetryJob(5, &retrySecond);  // set again: still one record to take over

    TestItemC fresh(91, "http://site/c.jpg");
    model.UpdateFileRecord(&job, &fresh, true);
    TestItemC secondAgain(92, "http://site/b.jpg");
    model.UpdateFileRecord(&retrySecond, &secondAgain, true);
    TestItemC firstAgain(93, "http://site/a.jpg");
    model.UpdateFileRecord(&retryFirst, &firstAgain, true);
    EXPECT_EQ(model.GetFileRecords().size(), 3u);
    EXPECT_TRUE(model.FileStateIs(4, FileRecordState::kRunning));
    EXPECT_TRUE(model.FileStateIs(5, FileRecordState::kRunning));
    EXPECT_EQ(model.GetFileRecords()[4]->item, &firstAgain);
    EXPECT_EQ(model.GetFileRecords()[5]->item, &secondAgain);

    // A record is taken over once: the Retry job's next item gets a record of its own.
    TestItemC firstNext(94, "http://site/d.jpg");
    model.UpdateFileRecord(&retryFirst, &firstNext, true);
    EXPECT_EQ(model.GetFileRecords().size(), 4u);
    EXPECT_EQ(model.GetFileRecords()[94]->item, &firstNext);
}

// A pause goes through Pausing to Paused. The first read of a row gives changed, and reading
// clears that mark. StopJobRecord is true only the first time.
TEST_F(DownloadModelTest, JobRecordsFollowPauseStopAndFinish) {
    DownloadJobC other(&jobManager);
    model.AddJobRecord(&job, "one", &jobManager);
    model.AddJobRecord(&other, "two", nullptr);
    model.SetRecordsPausing();
    model.SetRecordsPaused();
    JobRowC row;
    ASSERT_TRUE(model.GetJobRow(0, &row));
    EXPECT_EQ(row.state, "Paused");
    EXPECT_TRUE(row.changed);
    ASSERT_TRUE(model.GetJobRow(0, &row));
    EXPECT_FALSE(row.changed);  // reading clears the mark
    model.SetRecordsRunning();
    EXPECT_TRUE(model.StopJobRecord(&job));
    EXPECT_FALSE(model.StopJobRecord(&job));
    model.FinishJobRecord(&job);
    ASSERT_TRUE(model.GetJobRow(0, &row));
    EXPECT_EQ(row.state, "Stopped");
    // The finished row no longer holds its job. Its sequence is 1 while its index is 0.
    EXPECT_EQ(row.job, nullptr);  // a finished job is never reached through its record
    EXPECT_EQ(row.sequence, 1);

    // A detached manager's records are finished and forget their jobs.
    model.FinishOwnerRecords(nullptr);
    ASSERT_TRUE(model.GetJobRow(1, &row));
    EXPECT_EQ(row.state, "Done");
    EXPECT_EQ(row.job, nullptr);
    EXPECT_FALSE(model.AnyJobRunning());
    // ClearJobRecord is given 2, yet the row at index 1 is the one marked cleared, and no row
    // follows it.
    model.ClearJobRecord(2);
    ASSERT_TRUE(model.GetJobRow(1, &row));
    EXPECT_TRUE(row.cleared);
    EXPECT_FALSE(model.GetJobRow(2, &row));
}

// A record with a row link outlives RemovePending and a purge. It leaves at the first purge after
// rowLink is cleared.
TEST_F(DownloadModelTest, PendingRecordsLeaveWhenTheirRowIsGone) {
    TestItemC item(5, "http://site/p.html");
    model.AddPending(&item);
    model.GetPendingRecords()[5]->rowLink = &item;
    model.RemovePending(&item);
    model.PurgePending();
    EXPECT_EQ(model.GetPendingRecords().count(5), 1u);
    model.GetPendingRecords()[5]->rowLink = nullptr;
    model.PurgePending();
    EXPECT_TRUE(model.GetPendingRecords().empty());
    TestItemC unknown(6, "http://site/q.html");
    model.RemovePending(&unknown);  // changes nothing
    EXPECT_TRUE(model.GetPendingRecords().empty());
}

// The record holds its own copy of the priority. Changing the item alone changes neither that copy
// nor the changed mark; PendingChanged copies the new value and sets the mark.
TEST_F(DownloadModelTest, APendingRecordShowsThePriorityThatTheCrawlLastTold) {
    // The window's thread reads the record, never the crawl's item.
    TestItemC item(5, "http://site/p.html");
    item.priority = 7;
    model.AddPending(&item);
    PendingRecordC& record = *model.GetPendingRecords()[5];
    EXPECT_EQ(record.priority, 7);
    record.changed = false;
    item.priority = 12;
    EXPECT_EQ(record.priority, 7);
    EXPECT_FALSE(record.changed);
    model.PendingChanged(&item);
    EXPECT_EQ(record.priority, 12);
    EXPECT_TRUE(record.changed);
}

// Page 10 has links 1 and 2, page 11 has link 3, and link 4 has no page; the starting priorities
// are 5 to 8. A raise waits for the next purge, then adds 4: 5 → 9 and 6 → 10. The others stay at
// 7 and 8 and are not marked changed.
TEST_F(DownloadModelTest, ARaiseOfAPagesLinksReachesTheirRecordsAtTheNextPurge) {
    TestItemC first(1, "http://site/a.jpg");
    TestItemC second(2, "http://site/b.jpg");
    TestItemC otherPage(3, "http://site/c.jpg");
    TestItemC noPage(4, "http://site/d.jpg");
    first.parentId = second.parentId = 10;
    otherPage.parentId = 11;
    int32_t priority = 5;
    for (TestItemC* item : {&first, &second, &otherPage, &noPage}) {
        item->priority = priority++;
        model.AddPending(item);
    }
    auto shown = [this](int32_t id) { return model.GetPendingRecords()[id]->priority; };
    for (auto& [id, record] : model.GetPendingRecords()) {
        record->changed = false;
    }

    model.RaisePendingChildren(10, 4);
    model.RaisePendingChildren(12, 4);  // a page none of whose links waits
    EXPECT_EQ(shown(1), 5);
    model.PurgePending();
    EXPECT_EQ(shown(1), 9);
    EXPECT_EQ(shown(2), 10);
    EXPECT_EQ(shown(3), 7);
    EXPECT_EQ(shown(4), 8);
    EXPECT_TRUE(model.GetPendingRecords()[1]->changed);
    EXPECT_FALSE(model.GetPendingRecords()[3]->changed);
    EXPECT_FALSE(model.GetPendingRecords()[4]->changed);

    // A change told for one link after a raise of all counts the raises once.
    model.RaisePendingChildren(10, 2);
    // The item's own priority already holds both raises (4 + 2) plus 3, making 14. PendingChanged
    // takes that value, so the purge must not add the pending 2 again. Link 2 gets only the raise:
    // 10 + 2 = 12.
    first.priority = 5 + 4 + 2 + 3;
    model.PendingChanged(&first);
    model.PurgePending();
    EXPECT_EQ(shown(1), 14);
    EXPECT_EQ(shown(2), 12);

    // A link that leaves follows the raises no more; one that comes later starts from its own.
    model.GetPendingRecords()[2]->rowLink = &second;
    model.RemovePending(&second);
    model.RemovePending(&first);
    TestItemC later(5, "http://site/e.jpg");
    later.parentId = 10;
    later.priority = 20;
    model.AddPending(&later);
    model.RaisePendingChildren(10, 1);
    model.PurgePending();
    EXPECT_EQ(shown(2), 12);
    EXPECT_EQ(shown(5), 21);
}

// A page's score raises its waiting links through the crawler, the job and the model observer:
// the Pending grid's records show what the crawl's links now have.
TEST_F(DownloadModelTest, PendingRecordsShowTheRaisesThatAScoreGivesAPagesLinks) {
    // A real crawler makes five jpg links under a page of depth 3. One link is popped from the
    // queue and scored, which raises the four still waiting through crawlJob and the observer into
    // the pending records.
    DownloadManagerC manager("", DownloadManagerTimingC{1, 1});
    JobManagerI* jobs = CreateJobManager("", 1000);
    DownloadModelObserverC observer(&manager, jobs);  // ends the job manager with it
    DownloadJobC crawlJob(static_cast<JobManagerC*>(jobs));
    std::unique_ptr<engine::CrawlerC> crawler = engine::CreateCrawler(nullptr, nullptr);
    engine::CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    crawler->SetOptions(options);
    crawler->AddObserver(&crawlJob);
    engine::DownloadItemC* page =
        crawler->CreatePageItem("http://site/page.html", nullptr, engine::LinkKind::kAnchor);
    page->SetDepth(3);
    std::vector<engine::DownloadItemC*> links;
    for (int i = 0; i < 5; ++i) {
        engine::DownloadItemC* link = crawler->CreateChild(
            "http://site/" + std::to_string(i) + ".jpg", page, engine::LinkKind::kImage);
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(crawler->Enqueue(link));
        links.push_back(link);
    }
    engine::DownloadItemC* scored =
        crawler->GetQueue().PopNext([](const std::string&) { return false; });
    ASSERT_NE(scored, nullptr);
    scored->SetContentClass(ContentClass::kJpeg);
    scored->SetSize(100);
    crawler->ScorePage(scored);
    manager.ChangeModel([&](DownloadModelC& model) {
        model.PurgePending();
        for (engine::DownloadItemC* link : links) {
            // The popped link no longer waits, so its record is not checked.
            if (link == scored) {
                continue;
            }
            ASSERT_EQ(model.GetPendingRecords().count(link->GetId()), 1u);
            EXPECT_EQ(model.GetPendingRecords()[link->GetId()]->priority, link->GetPriority())
                << link->GetUrl();
            EXPECT_GT(link->GetPriority(), 32);  // raised from its start
        }
    });
    // The popped item is released and the observer removed while crawlJob still exists, before the
    // crawler goes.
    scored->Release();
    crawler->RemoveObserver(&crawlJob);
    crawler.reset();  // releases the other links, and with them the page
}

// Each pass from id 3 removes the item added two passes before, index id - 3: at id 3 that is item
// 1. With no row link, a record leaves as soon as its link does, without a purge, so only 999 and
// 1000 remain.
TEST_F(DownloadModelTest, APendingRecordThatNoRowShowsLeavesWhenItsLinkLeaves) {
    // Links come and go many times over while no window shows them: the records stay as many
    // as the links waiting.
    std::vector<std::unique_ptr<TestItemC>> items;
    for (int32_t id = 1; id <= 1000; ++id) {
        items.push_back(std::make_unique<TestItemC>(id, "http://site/" + std::to_string(id)));
        model.AddPending(items.back().get());
        if (id > 2) {
            model.RemovePending(items[id - 3].get());
        }
    }
    EXPECT_EQ(model.GetPendingRecords().size(), 2u);
    EXPECT_EQ(model.GetPendingRecords().count(999), 1u);
    EXPECT_EQ(model.GetPendingRecords().count(1000), 1u);
}

// The query is dropped and escapes are decoded. When the path ends in a slash or there is no path,
// the whole text comes back.
TEST(FileNameOfAddress, TakesTheLastPathPartOrTheWholeAddress) {
    EXPECT_EQ(FileNameOfAddress("http://h/a/b.jpg?x=1"), "b.jpg");
    EXPECT_EQ(FileNameOfAddress("http://site/dir/a%20b.jpg"), "a b.jpg");
    EXPECT_EQ(FileNameOfAddress("http://h/a/"), "http://h/a/");
    EXPECT_EQ(FileNameOfAddress("not an address"), "not an address");
}

}  // namespace

}  // namespace manager
