/*
 * Tests the process-wide download manager: how the connection count is bounded and mirrored in the
 * semaphore's free units, how a pause moves from requested to reached to shown before it can be
 * resumed, how job managers are attached and detached, and how repeated creation shares one
 * instance. Each test gets a fresh manager from the fixture, which creates it and releases it
 * again in its destructor.
 */
#include "manager/download_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "manager/job_manager.h"
#include "platform/base/thread_info.h"
#include "tests/manager/job_test_support.h"
#include "tests/support/wait_until.h"

namespace manager {

namespace {

// Polls up to 10000 ms, since a pause is reached on the manager's own thread rather than inside
// the call that asks for it.
bool WaitForPauseState(DownloadManagerC* manager, PauseState state) {
    return test_support::WaitUntil([manager, state] { return manager->GetPauseState() == state; },
                                   10000);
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
    // With no count set, 8 units circulate and all 8 are free because nothing is downloading.
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 8);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 8);
    manager->SetConnectionCount(12);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 12);
    manager->SetConnectionCount(3);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 3);
    // Counts are clamped to 1..100, so 0 gives 1 and 500 gives 100.
    manager->SetConnectionCount(0);  // out of range: at least one
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 1);
    manager->SetConnectionCount(500);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 100);
}

TEST_F(DownloadManagerTest, APauseWithNothingRunningIsReachedShownAndResumed) {
    manager->LockPumping();
    EXPECT_TRUE(manager->Pause());
    // A second pause while one is pending is refused.
    EXPECT_FALSE(manager->Pause());
    manager->Unlock();
    ASSERT_TRUE(WaitForPauseState(manager, PauseState::kPausedReached));
    // Reaching the pause takes every circulating unit, so none are free.
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 0);

    manager->LockPumping();
    // Resume is refused until Poll has turned the reached pause into a shown one.
    EXPECT_FALSE(manager->Resume());  // not shown yet
    manager->Poll();
    EXPECT_EQ(manager->GetPauseState(), PauseState::kPausedShown);
    manager->Unlock();

    // A count saved while paused waits for the resume instead of taking units now.
    manager->SetConnectionCount(5);
    // The new count is stored but applied only on resume, when 5 units are freed.
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 0);
    manager->LockPumping();
    EXPECT_TRUE(manager->Resume());
    manager->Unlock();
    EXPECT_EQ(manager->GetPauseState(), PauseState::kRunning);
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 5);
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 5);
}

// A job manager that only keeps the observers it is given.
class ObservedJobManagerC final : public JobManagerI {
public:
    void AddObserver(JobObserverI* observer) override { observers.push_back(observer); }
    void RemoveObserver(JobObserverI* observer) override {
        // Removes every copy of the observer and counts each call, so the test can tell whether
        // detaching touched this job manager.
        observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
        ++removals;
    }
    DownloadJobI* StartJob(const StartJobParamsC*) override { return nullptr; }
    bool StopAll(bool) override { return true; }
    bool AnyJobActive() override { return false; }

    std::vector<JobObserverI*> observers;
    int removals = 0;
};

TEST_F(DownloadManagerTest, DetachingAJobManagerThatWasNeverAttachedChangesNothing) {
    ObservedJobManagerC jobs;
    struct NobodyC final : JobObserverI {
    } nobody;
    jobs.AddObserver(&nobody);
    manager->TakeChanged();
    DetachJobManager(&jobs);
    EXPECT_EQ(jobs.observers, std::vector<JobObserverI*>{&nobody});
    EXPECT_EQ(jobs.removals, 0);
    EXPECT_FALSE(manager->TakeChanged());

    // It can still be attached, once, and detached.
    AttachJobManager(&jobs);
    AttachJobManager(&jobs);  // once is enough
    // Only one observer was added for both attaches: the manager's own beside the test's.
    ASSERT_EQ(jobs.observers.size(), 2u);
    DetachJobManager(&jobs);
    EXPECT_EQ(jobs.observers, std::vector<JobObserverI*>{&nobody});
    EXPECT_EQ(jobs.removals, 1);
    // A real detach marks the manager as changed; the no-op detaches before and after do not.
    EXPECT_TRUE(manager->TakeChanged());
    DetachJobManager(&jobs);  // detached already
    EXPECT_EQ(jobs.removals, 1);
    EXPECT_FALSE(manager->TakeChanged());
}

TEST_F(DownloadManagerTest, TheManagerIsSharedByItsUsers) {
    CreateDownloadManager("another name");
    // A second create returns the existing instance and ignores the new name.
    EXPECT_EQ(GetDownloadManager(), manager);
    ReleaseDownloadManager();
    // The fixture still holds a reference, so one release leaves the instance alive.
    EXPECT_EQ(GetDownloadManager(), manager);
    EXPECT_EQ(GetDefaultConnectionsTotal(), 8);
}

}  // namespace

}  // namespace manager
