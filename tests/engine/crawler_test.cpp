// The crawler's observers, its start from a link tree and the stop of its run.
#include "engine/crawl/crawler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/pages/link_node.h"
#include "tests/engine/crawl_fakes.h"
#include "tests/support/wait_until.h"

namespace engine {

namespace {

using crawl_fakes::FakeRunnerC;
using crawl_fakes::RecordingObserverC;

// Builds one link of a tree. As the tests below show, only marked links are queued by
// StartFromLinkTree.
std::unique_ptr<LinkNodeC> Node(LinkKind kind, const char* address, bool marked) {
    return std::make_unique<LinkNodeC>(kind, address, marked);
}

// http://site/index.html with a picture, a disabled program, an unmarked picture and a frame
// from another server that holds one more picture.
std::unique_ptr<LinkNodeC> SampleTree() {
    auto root = Node(LinkKind::kAnchor, "http://site/index.html", false);
    auto frame = Node(LinkKind::kFrame, "http://frames/frame.html", false);
    frame->AddChild(Node(LinkKind::kImage, "http://frames/d.jpg", true));
    root->AddChild(std::move(frame));
    root->AddChild(Node(LinkKind::kImage, "http://site/a.jpg", true));
    root->AddChild(Node(LinkKind::kAnchor, "http://site/b.exe", true));
    root->AddChild(Node(LinkKind::kImage, "http://site/c.jpg", false));
    return root;
}

// Crawler with jpg enabled, exe disabled and maxDepth 3, and one recording observer named o
// writing to the shared log_.
class CrawlerTest : public testing::Test {
protected:
    CrawlerTest() {
        options_.enabledTypes.SetFromString("jpg");
        options_.disabledTypes.SetFromString("exe");
        options_.maxDepth = 3;
        crawler_->SetOptions(options_);
        crawler_->AddObserver(&observer_);
    }
    // Counts exact matches, so a line logged twice counts as 2.
    size_t Count(const std::string& line) const {
        return static_cast<size_t>(std::count(log_.begin(), log_.end(), line));
    }

    CrawlOptionsC options_;
    std::vector<std::string> log_;
    RecordingObserverC observer_{"o", &log_};
    FakeRunnerC* runner_ = nullptr;
    std::unique_ptr<CrawlerC> crawler_ = crawl_fakes::MakeCrawler(&runner_);
};

// Observers are told newest first: store, job, then o. The second RemoveObserver of job changes
// nothing, and a priority change on the item then reaches the two observers left. The item was
// never queued, so the test deletes it.
TEST_F(CrawlerTest, ObserversHearEveryEventNewestFirst) {
    RecordingObserverC job("job", &log_);
    RecordingObserverC store("store", &log_);
    crawler_->AddObserver(&job);
    crawler_->AddObserver(&store);
    DownloadItemC* item = crawler_->CreateChild("http://h/x.jpg", nullptr, LinkKind::kImage);
    log_.clear();
    crawler_->OnItemStalled(item);
    EXPECT_EQ(log_,
              (std::vector<std::string>{"store stalled http://h/x.jpg",
                                        "job stalled http://h/x.jpg", "o stalled http://h/x.jpg"}));
    crawler_->RemoveObserver(&job);
    crawler_->RemoveObserver(&job);
    log_.clear();
    item->AddPriority(3);
    EXPECT_EQ(log_, (std::vector<std::string>{"store priority http://h/x.jpg",
                                              "o priority http://h/x.jpg"}));
    crawler_->RemoveObserver(&store);
    delete item;
}

// At the runner's schedule step the queue must hold only the marked links that pass the filter:
// a.jpg, and d.jpg from inside the frame. Each sits at depth 3 (the maxDepth set above), at
// priority 64, with a referer. The marked b.exe is logged as skipped with reason 2, and the
// unmarked c.jpg is never queued. Once the run is over both queued items have been dropped, yet
// all six addresses count as seen.
TEST_F(CrawlerTest, StartFromLinkTreeQueuesTheMarkedLinksAndRuns) {
    std::vector<std::string> queuedAtSchedule;
    runner_->onSchedule = [&](CrawlerC& crawler) {
        for (DownloadItemC* item : crawler.GetQueue().GetOrder()) {
            queuedAtSchedule.push_back(item->GetUrl());
            EXPECT_EQ(item->GetDepth(), 3);
            EXPECT_EQ(item->GetPriority(), 64);
            EXPECT_NE(item->GetReferer(), nullptr);
        }
    };
    auto tree = SampleTree();
    crawler_->StartFromLinkTree(tree.get());

    // Sorted because the test does not fix the order in which the two were queued.
    std::sort(queuedAtSchedule.begin(), queuedAtSchedule.end());
    EXPECT_EQ(queuedAtSchedule,
              (std::vector<std::string>{"http://frames/d.jpg", "http://site/a.jpg"}));
    EXPECT_EQ(runner_->scheduleCalls, 1);
    EXPECT_EQ(runner_->monitorCalls, 1);
    EXPECT_EQ(Count("o skipped 2 http://site/b.exe"), 1u);
    EXPECT_EQ(Count("o dropped http://site/a.jpg"), 1u);
    EXPECT_EQ(Count("o dropped http://frames/d.jpg"), 1u);
    EXPECT_EQ(crawler_->GetQueuedItems()->GetCount(), 0);
    for (const char* address :
         {"http://site/index.html", "http://frames/frame.html", "http://site/a.jpg",
          "http://site/b.exe", "http://site/c.jpg", "http://frames/d.jpg"}) {
        EXPECT_TRUE(crawler_->GetSeenAddresses().Contains(address)) << address;
    }
    // A crawler runs once.
    crawler_->StartFromLinkTree(tree.get());
    EXPECT_EQ(runner_->scheduleCalls, 1);
}

// With nothing marked, neither runner step runs, though the tree's addresses still enter the seen
// set.
TEST_F(CrawlerTest, TreeWithoutMarkedLinksDoesNotRun) {
    auto root = Node(LinkKind::kAnchor, "http://site/index.html", false);
    auto frame = Node(LinkKind::kFrame, "http://frames/frame.html", false);
    frame->AddChild(Node(LinkKind::kImage, "http://frames/deep.jpg", false));
    root->AddChild(std::move(frame));
    root->AddChild(Node(LinkKind::kImage, "http://site/a.jpg", false));
    crawler_->StartFromLinkTree(root.get());
    EXPECT_EQ(runner_->scheduleCalls, 0);
    EXPECT_EQ(runner_->monitorCalls, 0);
    EXPECT_TRUE(crawler_->GetSeenAddresses().Contains("http://frames/deep.jpg"));
    EXPECT_TRUE(crawler_->GetSeenAddresses().Contains("http://site/a.jpg"));
}

// Records the addresses of the items it listens to as they are deleted.
class DeletionListenerC final : public DownloadItemListenerI {
public:
    void OnItemStateChanged(DownloadItemC*) override {}
    void OnItemProgress(DownloadItemC*) override {}
    void OnItemPriorityChanged(DownloadItemC*, int32_t, int32_t) override {}
    void OnItemDestroyed(DownloadItemC* item) override { deleted.insert(item->GetUrl()); }
    void OnItemStalled(DownloadItemC*) override {}

    std::set<std::string> deleted;
};

// The schedule hook walks up from the single queued item through its parents, x.jpg, inner, frame
// and index, and listens to each. All four must be deleted by the time StartFromLinkTree returns.
TEST_F(CrawlerTest, ThePagesOfTheTreeLiveWhileALinkBelowThemWaits) {
    // The start page holds a frame that holds a frame with a picture.
    auto root = Node(LinkKind::kAnchor, "http://site/index.html", false);
    auto frame = Node(LinkKind::kFrame, "http://site/frame.html", false);
    auto inner = Node(LinkKind::kFrame, "http://site/inner.html", false);
    inner->AddChild(Node(LinkKind::kImage, "http://site/x.jpg", true));
    frame->AddChild(std::move(inner));
    root->AddChild(std::move(frame));
    std::vector<std::string> chain;
    DeletionListenerC listener;
    runner_->onSchedule = [&](CrawlerC& crawler) {
        ASSERT_EQ(crawler.GetQueue().GetCount(), 1);
        for (DownloadItemC* item = crawler.GetQueue().GetOrder()[0]; item != nullptr;
             item = item->GetParent()) {
            chain.push_back(item->GetUrl());
            item->AddListener(&listener);
        }
    };
    crawler_->StartFromLinkTree(root.get());
    const std::vector<std::string> pages = {"http://site/x.jpg", "http://site/inner.html",
                                            "http://site/frame.html", "http://site/index.html"};
    EXPECT_EQ(chain, pages);
    // Once the link has left the crawl, nothing holds the pages.
    EXPECT_EQ(listener.deleted, std::set<std::string>(pages.begin(), pages.end()));
}

// Allowed hosts are the start page's host plus the hosts reached through frames, nested frames
// included. after-anchor is reached by an anchor and stays out. The picture on inner is then
// buffered although its host differs from site.
TEST_F(CrawlerTest, SameServerRuleAllowsTheStartPageAndItsFrames) {
    options_.sameServerOnly = true;
    crawler_->SetOptions(options_);
    auto root = Node(LinkKind::kAnchor, "http://site/index.html", false);
    auto frame = Node(LinkKind::kFrame, "http://frames/frame.html", false);
    auto inner = Node(LinkKind::kFrame, "http://inner/frame.html", false);
    inner->AddChild(Node(LinkKind::kImage, "http://inner/x.jpg", true));
    frame->AddChild(std::move(inner));
    root->AddChild(std::move(frame));
    root->AddChild(Node(LinkKind::kFrame, "http://second/frame.html", false));
    root->AddChild(Node(LinkKind::kAnchor, "http://after-anchor/frame.html", false));
    crawler_->StartFromLinkTree(root.get());
    EXPECT_EQ(crawler_->GetAllowedHosts().GetStrings(),
              (std::set<std::string>{"frames", "inner", "second", "site"}));
    EXPECT_EQ(Count("o buffered http://inner/x.jpg"), 1u);
}

// The monitor hook changes the options from another thread during the run. The buffer size and
// connections per crawl are taken, while the minimum file size keeps its old 0. The thread is
// joined inside the hook, so changed outlives its use.
TEST_F(CrawlerTest, SetOptionsDuringARunTakesOnlyTheConnectionValues) {
    runner_->onMonitor = [this](CrawlerC& crawler) {
        CrawlOptionsC changed = options_;
        changed.bufferSize = 5;
        changed.connectionsPerCrawl = 3;
        changed.minFileSize = 999;
        std::thread([&crawler, &changed] { crawler.SetOptions(changed); }).join();
    };
    crawler_->StartFromLinkTree(SampleTree().get());
    EXPECT_EQ(crawler_->GetBufferSize(), 5);
    EXPECT_EQ(crawler_->GetConnectionsPerCrawl(), 3);
    EXPECT_EQ(crawler_->GetMinFileSize(), 0);
}

// With a start wait of 1 ms, each Stop before any start waits that long and returns, leaving
// nothing pending: a later start still schedules and monitors once.
TEST_F(CrawlerTest, AStopBeforeTheStartWaitsForItAWhileAndThenDoesNothing) {
    crawler_->SetStartWait(std::chrono::milliseconds(1));
    std::thread([this] { crawler_->Stop(); }).join();
    crawler_->Stop();
    EXPECT_FALSE(crawler_->IsStopping());
    crawler_->StartFromLinkTree(SampleTree().get());
    EXPECT_EQ(runner_->scheduleCalls, 1);
    EXPECT_EQ(runner_->monitorCalls, 1);
}

TEST_F(CrawlerTest, AStopThatRacesTheStartStopsTheRunOnceItHasBegun) {
    // The run goes on until it is stopped: whether the stop comes before the start call or
    // during it, it ends the run and returns once the run is over.
    crawler_->SetStartWait(std::chrono::milliseconds(test_support::kWaitLimitMs));
    // The fake run then lasts until Stop is called, so the test ends only if the stop reaches the
    // run.
    runner_->waitForStop = true;
    size_t droppedWhenStopped = 0;
    bool stoppingWhenStopped = true;
    std::thread stopper([&] {
        crawler_->Stop();
        // Read on the stopper thread right after Stop returns, so these values show whether Stop
        // waited for the run to end and drop a.jpg.
        droppedWhenStopped = Count("o dropped http://site/a.jpg");
        stoppingWhenStopped = crawler_->IsStopping();
    });
    crawler_->StartFromLinkTree(SampleTree().get());
    // Joined before the two values are read on this thread.
    stopper.join();
    EXPECT_EQ(droppedWhenStopped, 1u);
    EXPECT_FALSE(stoppingWhenStopped);
}

// The started event, set from the monitor hook, makes all four Stop calls come during the run. The
// one on this thread must return only after both queued items have been dropped.
TEST_F(CrawlerTest, StopDuringTheRunReturnsOnceTheRunIsOver) {
    auto started = platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    runner_->waitForStop = true;
    runner_->onMonitor = [&started](CrawlerC&) { started->Set(); };
    auto tree = SampleTree();
    std::thread crawl([this, &tree] { crawler_->StartFromLinkTree(tree.get()); });
    ASSERT_TRUE(platform::WaitForObject(*started, platform::kInfinite));

    std::vector<std::thread> stoppers;
    for (int i = 0; i < 3; ++i) {
        stoppers.emplace_back([this] { crawler_->Stop(); });
    }
    crawler_->Stop();
    // The queued items were dropped before Stop returned, and the stop is over.
    EXPECT_EQ(Count("o dropped http://site/a.jpg"), 1u);
    EXPECT_EQ(Count("o dropped http://frames/d.jpg"), 1u);
    EXPECT_FALSE(crawler_->IsStopping());
    for (std::thread& stopper : stoppers) {
        stopper.join();
    }
    crawl.join();
    crawler_->Stop();  // after the run: returns at once
}

// Stop is called from inside the schedule hook, on the crawl thread. The test can finish only if
// that call does not wait for the run it is part of, and the monitor step still runs once.
TEST_F(CrawlerTest, StopOnTheCrawlThreadDoesNotWaitForItself) {
    runner_->waitForStop = true;
    runner_->onSchedule = [](CrawlerC& crawler) { crawler.Stop(); };
    crawler_->StartFromLinkTree(SampleTree().get());
    EXPECT_EQ(runner_->monitorCalls, 1);
}

// The crawl thread deletes the crawler as soon as StartFromLinkTree returns, while a stopper holds
// a raw pointer to it. The test relies on the stopper's Stop being done with the object before
// that deletion.
TEST_F(CrawlerTest, CrawlerDeletedRightAfterItsRunLetsStoppersReturnFirst) {
    auto started = platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    runner_->waitForStop = true;
    runner_->onMonitor = [&started](CrawlerC&) { started->Set(); };
    CrawlerC* crawler = crawler_.get();
    auto tree = SampleTree();
    std::thread crawl([this, &tree] {
        crawler_->StartFromLinkTree(tree.get());
        crawler_.reset();
    });
    ASSERT_TRUE(platform::WaitForObject(*started, platform::kInfinite));
    std::thread stopper([crawler] { crawler->Stop(); });
    stopper.join();
    crawl.join();
    EXPECT_EQ(crawler_, nullptr);
}

TEST_F(CrawlerTest, TheRunHandsItsItemsOverToTheThreadThatDeletesTheCrawler) {
    // Made here, run on a thread of its own and deleted here: the items, the link buffer and the
    // runner are the run's thread's while it runs, and this thread's once it is over.
    bool runOwnsThem = false;
    std::thread::id runThread;
    // During the run, on the run's own thread, the crawler's item thread must be the current
    // thread and both marked items must be queued.
    runner_->onSchedule = [&runOwnsThem, &runThread](CrawlerC& crawler) {
        runOwnsThem =
            crawler.GetItemThread().IsCurrentThread() && crawler.GetQueue().GetCount() == 2;
        runThread = std::this_thread::get_id();
    };
    const auto tree = SampleTree();
    // Runs on a thread of its own and is joined, so the checks below see the run over.
    std::thread([this, &tree] { crawler_->StartFromLinkTree(tree.get()); }).join();
    EXPECT_TRUE(runOwnsThem);
    // The thread the fake runner records as handOverThread must be the run's thread.
    EXPECT_EQ(runner_->handOverThread, runThread);
    // After the run, the item thread is this one, the thread that deletes the crawler below.
    EXPECT_TRUE(crawler_->GetItemThread().IsCurrentThread());
    EXPECT_EQ(crawler_->GetQueuedItems()->GetCount(), 0);
    crawler_.reset();
}

// Each crawler is destroyed without ever starting while its start wait is the full wait limit;
// twenty of them finish quickly only if the destructor does not sit out that wait.
TEST(CrawlerLifetimeTest, DestructorDoesNotWaitForACrawlThatNeverStarted) {
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<CrawlerC> crawler = CreateCrawler(nullptr, nullptr);
        ASSERT_NE(crawler, nullptr);
        crawler->SetStartWait(std::chrono::milliseconds(test_support::kWaitLimitMs));
    }
}

// With no runner, the policy string passed in comes back as given, and a start drops the queued
// a.jpg and leaves no active items. A crawler made with a null policy returns null.
TEST(CrawlerLifetimeTest, WithoutARunnerTheRunDropsWhatWasQueued) {
    std::unique_ptr<CrawlerC> crawler = CreateCrawler("{policy}", nullptr);
    EXPECT_STREQ(crawler->GetBrokerPolicy(), "{policy}");
    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    crawler->SetOptions(options);
    std::vector<std::string> log;
    RecordingObserverC observer("o", &log);
    crawler->AddObserver(&observer);
    crawler->StartFromLinkTree(SampleTree().get());
    EXPECT_NE(std::find(log.begin(), log.end(), "o dropped http://site/a.jpg"), log.end());
    EXPECT_EQ(crawler->GetActiveItems()->GetCount(), 0);
    EXPECT_EQ(CreateCrawler(nullptr, nullptr)->GetBrokerPolicy(), nullptr);
}

}  // namespace

}  // namespace engine
