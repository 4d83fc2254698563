/*
 * Tests ObserverListC and the job manager that notifies observers through it. The list tests show
 * three things: Remove blocks while another thread is inside a call to the removed observer, an
 * observer may remove itself during its own call, and adding one observer twice keeps it once. The
 * manager tests show that the manager lives until its last observer is removed and that removing a
 * stranger leaves it in place. They also show that StartJob returns nullptr and tells no observer
 * when given default params or null.
 */
#include "manager/job_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "manager/observer_list.h"
#include "platform/base/event.h"
#include "platform/base/wait.h"
#include "tests/support/wait_until.h"

namespace manager {

namespace {

class CountingObserverC final : public JobObserverI {
public:
    void OnJobAdded(DownloadJobC*) override { ++added; }
    int added = 0;
};

TEST(ObserverList, RemoveWaitsUntilAnotherThreadHasLeftTheObserver) {
    ObserverListC list;
    auto entered = platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    auto release = platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    std::atomic<bool> left{false};
    // Signals entered, blocks until release is set, and sets left only as its call ends. This lets
    // the test hold one thread inside the call while another removes the observer.
    struct BlockingObserverC final : JobObserverI {
        platform::EventC* entered;
        platform::EventC* release;
        std::atomic<bool>* left;
        void OnJobAdded(DownloadJobC*) override {
            entered->Set();
            platform::WaitForObjects({release}, platform::kInfinite);
            left->store(true);
        }
    } blocking;
    blocking.entered = entered.get();
    blocking.release = release.get();
    blocking.left = &left;
    CountingObserverC other;
    list.Add(&blocking);
    list.Add(&other);

    // ForEach runs on its own thread and stops inside blocking's call, waiting for release.
    std::thread caller([&] { list.ForEach([](JobObserverI* o) { o->OnJobAdded(nullptr); }); });
    ASSERT_EQ(platform::WaitForObjects({entered.get()}, test_support::kWaitLimitMs), 0);
    // Release is set from a third thread while the main thread sits in Remove. left is true
    // afterwards only if Remove waited for the call to end.
    std::thread releaser([&] { release->Set(); });
    // Remove returns 1 here and again for the unknown observer below, matching GetCount
    // afterwards.
    EXPECT_EQ(list.Remove(&blocking), 1u);
    EXPECT_TRUE(left.load());  // Remove returned only after the call was over
    releaser.join();
    caller.join();

    // A removed observer is not called any more; removing an unknown one changes nothing.
    list.ForEach([](JobObserverI* o) { o->OnJobAdded(nullptr); });
    // other was called in the blocked round and in this one, 2 in all.
    EXPECT_EQ(other.added, 2);
    CountingObserverC unknown;
    EXPECT_EQ(list.Remove(&unknown), 1u);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(ObserverList, AnObserverMayRemoveItselfDuringItsOwnCall) {
    ObserverListC list;
    struct SelfRemovingC final : JobObserverI {
        ObserverListC* list;
        // Removing itself from inside ForEach must return, otherwise the test would hang.
        void OnJobAdded(DownloadJobC*) override { list->Remove(this); }
    } self;
    self.list = &list;
    list.Add(&self);
    list.Add(&self);  // kept once
    EXPECT_EQ(list.GetCount(), 1u);
    list.ForEach([](JobObserverI* o) { o->OnJobAdded(nullptr); });
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(JobManager, TheLastRemovalEndsTheManagerAndOthersDoNot) {
    // Removing a stranger changes nothing, whether one member is left or more.
    for (const size_t members : {size_t{2}, size_t{1}}) {
        SCOPED_TRACE(members);
        JobManagerI* manager = CreateJobManager("policy");
        CountingObserverC observers[2];
        CountingObserverC stranger;
        for (size_t i = 0; i < members; ++i) {
            manager->AddObserver(&observers[i]);
        }
        EXPECT_FALSE(manager->AnyJobActive());
        EXPECT_TRUE(manager->StopAll(true));
        manager->RemoveObserver(&stranger);  // not in the set: nothing happens
        // The policy id given to CreateJobManager still being readable shows the manager survived
        // removing the stranger.
        EXPECT_EQ(static_cast<JobManagerC*>(manager)->GetBrokerPolicyId(), "policy");
        // Removes every member but the last, which is no removal at all when only one was added.
        // The manager must survive each.
        for (size_t i = 0; i + 1 < members; ++i) {
            manager->RemoveObserver(&observers[i]);
            EXPECT_EQ(static_cast<JobManagerC*>(manager)->GetBrokerPolicyId(), "policy");
        }
        // The manager still tells its members, and the last removal ends it (the leak check
        // would tell).
        static_cast<JobManagerC*>(manager)->Broadcast(
            [](JobObserverI* observer) { observer->OnJobAdded(nullptr); });
        EXPECT_EQ(observers[members - 1].added, 1);
        manager->RemoveObserver(&observers[members - 1]);
    }
}

TEST(JobManager, ARequestWithoutOptionsStartsNothing) {
    // A null policy id is accepted here.
    JobManagerI* manager = CreateJobManager(nullptr);
    CountingObserverC observer;
    manager->AddObserver(&observer);
    StartJobParamsC params;
    // Default params count as having no options, and so does a null pointer. In both cases nothing
    // starts and the observer hears of no job.
    EXPECT_EQ(manager->StartJob(&params), nullptr);
    EXPECT_EQ(manager->StartJob(nullptr), nullptr);
    EXPECT_EQ(observer.added, 0);
    // Removing the only observer ends the manager, as in the previous test.
    manager->RemoveObserver(&observer);
}

}  // namespace

}  // namespace manager
