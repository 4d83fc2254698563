#include "manager/download_manager.h"

#include <gtest/gtest.h>

#include "manager/job_manager.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "tests/manager/job_test_support.h"

namespace {

bool WaitForPauseState(DownloadManagerC* manager, PauseState state) {
    const uint32_t start = platform::GetTickCount();
    while (manager->GetPauseState() != state) {
        if (platform::GetTickCount() - start > 10000) {
            return false;
        }
        platform::WaitForObjects({}, 1);
    }
    return true;
}

class DownloadManagerTest : public ::testing::Test {
protected:
    DownloadManagerTest() {
        CreateDownloadManager("Fetchmere", DownloadManagerTimingC{1, 1});
        manager = GetDownloadManager();
    }
    ~DownloadManagerTest() override { ReleaseDownloadManager(); }

    DownloadManagerC* manager = nullptr;
};

TEST_F(DownloadManagerTest, TheConnectionCountReleasesAndTakesUnits) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 8);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 8);
    manager->SetConnectionCount(12);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 12);
    manager->SetConnectionCount(3);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 3);
    manager->SetConnectionCount(0);  // out of range: at least one
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 1);
    manager->SetConnectionCount(500);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 100);
}

TEST_F(DownloadManagerTest, APauseWithNothingRunningIsReachedShownAndResumed) {
    manager->LockPumping();
    EXPECT_TRUE(manager->Pause());
    EXPECT_FALSE(manager->Pause());
    manager->Unlock();
    ASSERT_TRUE(WaitForPauseState(manager, PauseState::kPausedReached));
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 0);

    manager->LockPumping();
    EXPECT_FALSE(manager->Resume());  // not shown yet
    manager->Poll();
    EXPECT_EQ(manager->GetPauseState(), PauseState::kPausedShown);
    manager->Unlock();

    // A count saved while paused waits for the resume instead of taking units now.
    manager->SetConnectionCount(5);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 0);
    manager->LockPumping();
    EXPECT_TRUE(manager->Resume());
    manager->Unlock();
    EXPECT_EQ(manager->GetPauseState(), PauseState::kRunning);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 5);
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 5);
}

TEST_F(DownloadManagerTest, DetachingAJobManagerThatWasNeverAttachedChangesNothing) {
    JobManagerI* jobs = CreateJobManager(nullptr);
    struct NobodyC final : JobObserverI {
    } nobody;
    jobs->AddObserver(&nobody);
    DetachJobManager(jobs);
    AttachJobManager(jobs);
    AttachJobManager(jobs);  // once is enough
    DetachJobManager(jobs);  // the job manager still has its own observer
    EXPECT_FALSE(jobs->AnyJobActive());
    jobs->RemoveObserver(&nobody);
}

TEST_F(DownloadManagerTest, TheManagerIsSharedByItsUsers) {
    CreateDownloadManager("another name");
    EXPECT_EQ(GetDownloadManager(), manager);
    ReleaseDownloadManager();
    EXPECT_EQ(GetDownloadManager(), manager);
    EXPECT_EQ(GetDefaultConnectionsTotal(), 8);
}

}  // namespace
