#include "engine/crawl/page_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/util/log_file.h"
#include "tests/engine/crawl_fakes.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

class PageQueueTest : public testing::Test {
protected:
    // An item of the crawl, kept by the test, not queued.
    DownloadItemC* Make(const std::string& address, DownloadItemC* parent = nullptr,
                        LinkKind kind = LinkKind::kAnchor) {
        items_.push_back(std::make_unique<DownloadItemC>(crawler_.get(), address, parent, kind));
        return items_.back().get();
    }
    // An item of the crawl with `priority`, queued.
    DownloadItemC* Queue(const std::string& address, int32_t priority,
                         DownloadItemC* parent = nullptr, LinkKind kind = LinkKind::kAnchor) {
        DownloadItemC* item = Make(address, parent, kind);
        item->AddPriority(priority);
        queue_.Push(item);
        return item;
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> addresses;
        for (DownloadItemC* item : queue_.GetOrder()) {
            addresses.push_back(item->GetUrl());
        }
        return addresses;
    }
    static bool NoneBusy(const std::string&) { return false; }

    std::unique_ptr<CrawlerC> crawler_ = crawl_fakes::MakeCrawler();
    std::vector<std::unique_ptr<DownloadItemC>> items_;
    PageQueueC queue_;
};

using Addresses = std::vector<std::string>;

TEST_F(PageQueueTest, HighestPriorityFirstAndEqualPrioritiesInArrivalOrder) {
    Queue("http://h/a", 5);
    Queue("http://h/b", 9);
    Queue("http://h/c", 5);
    Queue("http://h/d", 1);
    Queue("http://h/a", 50);  // an address already queued is not queued again
    EXPECT_EQ(Order(), (Addresses{"http://h/b", "http://h/a", "http://h/c", "http://h/d"}));
    EXPECT_EQ(queue_.GetCount(), 4);
    EXPECT_EQ(queue_.CountForHost("h"), 4);
    EXPECT_STREQ(queue_.PopNext(NoneBusy)->GetUrl(), "http://h/b");
    EXPECT_STREQ(queue_.PopNext(NoneBusy)->GetUrl(), "http://h/a");
    EXPECT_STREQ(queue_.PopLowest()->GetUrl(), "http://h/d");
    EXPECT_EQ(Order(), (Addresses{"http://h/c"}));
}

TEST_F(PageQueueTest, PriorityChangeMovesTheItemBehindItsNewEquals) {
    DownloadItemC* a = Queue("http://h/a", 10);
    Queue("http://h/b", 10);
    DownloadItemC* c = Queue("http://h/c", 5);
    Queue("http://h/d", 5);
    Queue("http://h/e", 1);

    a->AddPriority(-5);  // lowered: after every 5, before the 1
    EXPECT_EQ(Order(),
              (Addresses{"http://h/b", "http://h/c", "http://h/d", "http://h/a", "http://h/e"}));
    c->AddPriority(5);  // raised: after the other 10
    EXPECT_EQ(Order(),
              (Addresses{"http://h/b", "http://h/c", "http://h/d", "http://h/a", "http://h/e"}));
    c->AddPriority(20);
    EXPECT_EQ(Order(),
              (Addresses{"http://h/c", "http://h/b", "http://h/d", "http://h/a", "http://h/e"}));
    a->AddPriority(0);  // no change, no move
    EXPECT_EQ(Order()[3], "http://h/a");
}

TEST_F(PageQueueTest, ManyPriorityChangesKeepTheOrderSorted) {
    std::vector<DownloadItemC*> queued;
    for (int i = 0; i < 2000; ++i) {
        queued.push_back(Queue("http://h/" + std::to_string(i), i % 7));
    }
    for (int round = 0; round < 5; ++round) {
        for (size_t i = 0; i < queued.size(); i += 3) {
            queued[i]->AddPriority(static_cast<int32_t>((i + round) % 5) - 2);
        }
    }
    const std::vector<DownloadItemC*> order = queue_.GetOrder();
    ASSERT_EQ(order.size(), queued.size());
    for (size_t i = 1; i < order.size(); ++i) {
        ASSERT_GE(order[i - 1]->GetPriority(), order[i]->GetPriority());
    }
}

TEST_F(PageQueueTest, PopNextPrefersWantedFilesOnFreeHosts) {
    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    crawler_->SetOptions(options);
    Queue("http://busy/page.html", 90);
    Queue("http://busy/wanted.jpg", 80);
    Queue("http://free/page.html", 70);
    Queue("http://free/wanted.jpg", 10);
    Queue("mailto:someone", 5);
    auto busy = [](const std::string& host) { return host == "busy"; };

    EXPECT_STREQ(queue_.PopNext(busy)->GetUrl(), "http://free/wanted.jpg");
    EXPECT_STREQ(queue_.PopNext(busy)->GetUrl(), "http://free/page.html");
    EXPECT_STREQ(queue_.PopNext(busy)->GetUrl(), "mailto:someone");
    EXPECT_EQ(queue_.PopNext(busy), nullptr);
    EXPECT_EQ(queue_.GetCount(), 2);
    EXPECT_EQ(queue_.CountForHost("free"), 0);
    EXPECT_EQ(queue_.CountForHost("busy"), 2);
    EXPECT_EQ(queue_.CountForHost("never"), 0);
}

TEST_F(PageQueueTest, RemovedAndDestroyedItemsLeaveTheQueue) {
    DownloadItemC* a = Queue("http://h/a", 3);
    Queue("http://h/b", 2);
    EXPECT_TRUE(queue_.Remove(a));
    EXPECT_FALSE(queue_.Remove(a));
    a->AddPriority(10);  // no longer heard
    EXPECT_EQ(Order(), (Addresses{"http://h/b"}));
    items_.pop_back();  // b is deleted while queued
    EXPECT_EQ(queue_.GetCount(), 0);
    EXPECT_EQ(queue_.GetItems().GetCount(), 0);
    EXPECT_EQ(queue_.PopLowest(), nullptr);
}

TEST_F(PageQueueTest, DumpWritesTheQueueHeadFirst) {
    test_support::ScratchDirC scratch;
    ASSERT_TRUE(OpenLog(scratch.File("log.txt")));
    Queue("http://h/low", 3);
    Queue("http://h/high", 40);
    queue_.Dump();
    CloseLog();
    const std::string log = test_support::ReadFile(scratch.File("log.txt"));
    const size_t begin = log.find("-- PAGE QUEUE BEGIN --\r\n");
    const size_t high = log.find(" (   40) http://h/high\r\n");
    const size_t low = log.find(" (    3) http://h/low\r\n");
    const size_t end = log.find("--- PAGE QUEUE END ---\r\n");
    ASSERT_NE(begin, std::string::npos);
    EXPECT_LT(begin, high);
    EXPECT_LT(high, low);
    EXPECT_LT(low, end);
    EXPECT_NE(end, std::string::npos);
}

TEST_F(PageQueueTest, ChildrenRaisedTogetherMoveBehindTheirNewEqualsInTheirOrder) {
    DownloadItemC* page = Make("http://h/page");
    auto child = [&](const std::string& address, int32_t priority) {
        return Queue(address, priority, page, LinkKind::kImage);
    };
    child("http://h/c1", 4);
    Queue("http://h/x", 6);
    child("http://h/c2", 4);
    DownloadItemC* c3 = child("http://h/c3", 1);
    Queue("http://h/y", 5);
    EXPECT_EQ(Order(),
              (Addresses{"http://h/x", "http://h/y", "http://h/c1", "http://h/c2", "http://h/c3"}));

    page->AddChildrenPriority(2);
    queue_.OnChildrenPriorityChanged(page);
    EXPECT_EQ(c3->GetPriority(), 3);
    // c1 and c2 now stand at 6, behind x, which had 6 before them.
    EXPECT_EQ(Order(),
              (Addresses{"http://h/x", "http://h/c1", "http://h/c2", "http://h/y", "http://h/c3"}));
    // A child that joins later has none of the earlier raise.
    DownloadItemC* c4 = child("http://h/c4", 6);
    EXPECT_EQ(c4->GetPriority(), 6);
    EXPECT_EQ(Order(), (Addresses{"http://h/x", "http://h/c1", "http://h/c2", "http://h/c4",
                                  "http://h/y", "http://h/c3"}));
    c3->AddPriority(10);  // one child moves alone
    EXPECT_EQ(Order(), (Addresses{"http://h/c3", "http://h/x", "http://h/c1", "http://h/c2",
                                  "http://h/c4", "http://h/y"}));
    EXPECT_STREQ(queue_.PopLowest()->GetUrl(), "http://h/y");
    EXPECT_STREQ(queue_.PopLowest()->GetUrl(), "http://h/c4");
    EXPECT_STREQ(queue_.PopNext(NoneBusy)->GetUrl(), "http://h/c3");
    EXPECT_EQ(queue_.GetCount(), 3);
}

// What PopNext must take, found by walking the whole order from the head: the first wanted file
// on a free server, failing that the first item without a host or on a free server.
DownloadItemC* FirstFreeInOrder(const std::vector<DownloadItemC*>& order,
                                const std::set<std::string>& busy) {
    const auto free = [&busy](DownloadItemC* item) {
        return busy.count(item->GetServerKey()) == 0;
    };
    for (DownloadItemC* item : order) {
        const std::string address = item->GetUrl();
        const bool http = address.starts_with("http://") || address.starts_with("https://");
        if (http && !item->GetHost().empty() && free(item) &&
            item->GetSkipReason() == SkipReason::kOk) {
            return item;
        }
    }
    for (DownloadItemC* item : order) {
        if (item->GetHost().empty() || free(item)) {
            return item;
        }
    }
    return nullptr;
}

// Random steps on a queue of links of several pages on several servers: links queued, priorities
// changed, a page's children raised together, files killed while they wait, and the next and
// the lowest items taken, each compared with a walk of the whole order.
struct RandomStepsS {
    const char* what;
    uint32_t randomStart;
    int pages;
    std::vector<std::string> prefixes;  // of the links' addresses
    std::vector<std::string> servers;   // that may be busy (server keys)
    size_t kinds;                       // of steps: 7, or 8 to queue more links than are taken
    size_t busyIn;                      // each server is busy with a chance of busyIn in busyOutOf
    size_t busyOutOf;
    int steps;
};

// The servers "s0" to "s<count - 1>", on http and on https.
RandomStepsS ManyServers(const char* what, uint32_t randomStart, int pages, int count,
                         size_t busyIn, size_t busyOutOf) {
    RandomStepsS steps{what,   randomStart, pages, {"mailto:x", "ftp://c/"}, {""}, 8,
                       busyIn, busyOutOf,   4000};
    for (int i = 0; i < count; ++i) {
        const std::string server = "s" + std::to_string(i);
        steps.prefixes.push_back("http://" + server + "/");
        steps.prefixes.push_back("https://" + server + "/");
        steps.servers.push_back(server);
        steps.servers.push_back("https://" + server);
    }
    return steps;
}

TEST_F(PageQueueTest, PopNextTakesWhatAWalkOfTheWholeOrderTakes) {
    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    crawler_->SetOptions(options);
    // Two plain servers, one https server of the same name, an address without a host and one
    // with a host that is not http; then links on many servers, with few or many of them busy
    // (more than the buffer keeps at hand at once).
    const RandomStepsS cases[] = {
        {"few servers",
         20261215,
         4,
         {"http://a/", "http://b/", "https://a/", "mailto:x", "ftp://c/"},
         {"a", "b", "https://a", ""},
         7,
         1,
         2,
         4000},
        ManyServers("many servers, few busy", 20261216, 16, 40, 1, 16),
        ManyServers("many servers, most busy", 20261217, 16, 40, 7, 8),
        ManyServers("many servers, one page", 20261218, 1, 60, 5, 6),
    };
    for (const RandomStepsS& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<std::unique_ptr<DownloadItemC>> items;
        PageQueueC queue;
        std::vector<DownloadItemC*> pages;
        for (int i = 0; i < test.pages; ++i) {
            items.push_back(std::make_unique<DownloadItemC>(
                crawler_.get(), "http://a/page" + std::to_string(i) + ".html", nullptr,
                LinkKind::kAnchor));
            pages.push_back(items.back().get());
        }
        std::mt19937 random(test.randomStart);
        const auto pick = [&random](size_t count) { return static_cast<size_t>(random() % count); };
        std::vector<DownloadItemC*> queued;
        int taken = 0;
        for (int step = 0; step < test.steps; ++step) {
            switch (pick(test.kinds)) {
                case 0:
                case 1:
                case 7: {
                    const size_t parent = pick(pages.size() + 1);
                    items.push_back(std::make_unique<DownloadItemC>(
                        crawler_.get(),
                        test.prefixes[pick(test.prefixes.size())] + std::to_string(step) +
                            (pick(2) == 0 ? ".jpg" : ".html"),
                        parent < pages.size() ? pages[parent] : nullptr, LinkKind::kImage));
                    items.back()->AddPriority(static_cast<int32_t>(pick(12)));
                    queue.Push(items.back().get());
                    queued.push_back(items.back().get());
                    break;
                }
                case 2:
                    if (!queued.empty()) {
                        queued[pick(queued.size())]->AddPriority(static_cast<int32_t>(pick(9)) - 4);
                    }
                    break;
                case 3: {
                    DownloadItemC* page = pages[pick(pages.size())];
                    page->AddChildrenPriority(static_cast<int32_t>(pick(9)) - 3);
                    queue.OnChildrenPriorityChanged(page);
                    break;
                }
                case 5:
                    // Killed while it waits: no longer a wanted file.
                    if (!queued.empty()) {
                        queued[pick(queued.size())]->SetSkipReason(SkipReason::kKilled);
                    }
                    break;
                case 4: {
                    std::set<std::string> busy;
                    for (const std::string& server : test.servers) {
                        if (pick(test.busyOutOf) < test.busyIn) {
                            busy.insert(server);
                        }
                    }
                    DownloadItemC* expected = FirstFreeInOrder(queue.GetOrder(), busy);
                    DownloadItemC* next = queue.PopNext(
                        [&busy](const std::string& server) { return busy.count(server) != 0; });
                    ASSERT_EQ(next, expected) << "step " << step;
                    if (next != nullptr) {
                        std::erase(queued, next);
                        ++taken;
                    }
                    break;
                }
                default: {
                    const std::vector<DownloadItemC*> order = queue.GetOrder();
                    DownloadItemC* lowest = queue.PopLowest();
                    ASSERT_EQ(lowest, order.empty() ? nullptr : order.back()) << "step " << step;
                    if (lowest != nullptr) {
                        std::erase(queued, lowest);
                    }
                    break;
                }
            }
            ASSERT_EQ(queue.GetCount(), static_cast<int32_t>(queued.size()));
        }
        EXPECT_GT(taken, 300);
        while (DownloadItemC* item = queue.PopNext(NoneBusy)) {
            std::erase(queued, item);
        }
        EXPECT_TRUE(queued.empty());
    }
}

TEST_F(PageQueueTest, AKilledFileWaitsAmongTheOtherItemsInItsPlace) {
    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    crawler_->SetOptions(options);
    DownloadItemC* page = Make("http://h/page");
    auto child = [&](const std::string& address, int32_t priority) {
        return Queue(address, priority, page, LinkKind::kImage);
    };
    DownloadItemC* killed = child("http://h/killed.jpg", 5);
    child("http://h/wanted.jpg", 1);
    Queue("http://h/other.html", 8);
    // The children raised to 8 stand behind the page that had 8 before them.
    page->AddChildrenPriority(3);
    queue_.OnChildrenPriorityChanged(page);
    killed->SetSkipReason(SkipReason::kKilled);
    EXPECT_STREQ(queue_.PopNext(NoneBusy)->GetUrl(), "http://h/wanted.jpg");
    EXPECT_EQ(Order(), (Addresses{"http://h/other.html", "http://h/killed.jpg"}));
    EXPECT_STREQ(queue_.PopNext(NoneBusy)->GetUrl(), "http://h/other.html");
    EXPECT_STREQ(queue_.PopNext(NoneBusy)->GetUrl(), "http://h/killed.jpg");
}

// Takes every item as a crawl does while it keeps one host busy: no more than two out at once,
// the queue asked again whenever one is done. Gives how many items were taken.
int64_t TakeAllFromBusyHost(PageQueueC& queue) {
    std::deque<DownloadItemC*> out;
    int64_t taken = 0;
    const auto busy = [&out](const std::string&) { return out.size() >= 2; };
    for (;;) {
        while (DownloadItemC* item = queue.PopNext(busy)) {
            out.push_back(item);
            ++taken;
        }
        if (out.empty()) {
            return taken;
        }
        out.pop_front();
    }
}

TEST_F(PageQueueTest, PopNextLooksAtAboutOneItemPerItemTakenWhateverTheLinksAre) {
    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    crawler_->SetOptions(options);
    constexpr int64_t kLinks = 3000;
    struct CaseS {
        const char* links;
        const char* extension;
        bool killed;         // each is killed once it waits, so no longer a wanted file
        int64_t mostLooked;  // items looked at by PopNext in all
    };
    for (const CaseS& test : {CaseS{"pictures", ".jpg", false, kLinks},
                              CaseS{"pages of a type not enabled", ".php", false, kLinks},
                              CaseS{"killed pictures", ".jpg", true, 2 * kLinks}}) {
        SCOPED_TRACE(test.links);
        std::vector<std::unique_ptr<DownloadItemC>> items;
        PageQueueC queue;
        items.push_back(std::make_unique<DownloadItemC>(crawler_.get(), "http://h/page", nullptr,
                                                        LinkKind::kAnchor));
        DownloadItemC* page = items.back().get();
        for (int64_t i = 0; i < kLinks; ++i) {
            items.push_back(std::make_unique<DownloadItemC>(
                crawler_.get(), "http://h/" + std::to_string(i) + test.extension, page,
                LinkKind::kAnchor));
            items.back()->AddPriority(static_cast<int32_t>(i % 7));
            queue.Push(items.back().get());
            if (test.killed) {
                items.back()->SetSkipReason(SkipReason::kKilled);
            }
        }
        EXPECT_EQ(TakeAllFromBusyHost(queue), kLinks);
        EXPECT_LE(queue.GetItemsLookedAt(), test.mostLooked);
    }
}

TEST_F(PageQueueTest, ARaiseOfAPagesLinksCostsTheSameWhateverTheServersTheyAreOn) {
    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    crawler_->SetOptions(options);
    constexpr int kLinksPerPage = 500;
    constexpr int kRaises = 50;
    constexpr size_t kBusy = 8;  // servers busy while the links are taken
    struct CaseS {
        int pages;
        int servers;  // the links of each page are spread over them
        int64_t raiseWork = 0;
    };
    CaseS cases[] = {{1, 1}, {1, kLinksPerPage}, {16, 4}, {16, kLinksPerPage}};
    for (CaseS& test : cases) {
        SCOPED_TRACE(testing::Message() << test.pages << " pages, " << test.servers << " servers");
        std::vector<std::unique_ptr<DownloadItemC>> items;
        PageQueueC queue;
        std::vector<DownloadItemC*> pages;
        for (int p = 0; p < test.pages; ++p) {
            items.push_back(std::make_unique<DownloadItemC>(
                crawler_.get(), "http://a/page" + std::to_string(p), nullptr, LinkKind::kAnchor));
            pages.push_back(items.back().get());
            for (int i = 0; i < kLinksPerPage; ++i) {
                items.push_back(std::make_unique<DownloadItemC>(
                    crawler_.get(),
                    "http://s" + std::to_string(i % test.servers) + "/" + std::to_string(p) + "-" +
                        std::to_string(i) + ".jpg",
                    pages.back(), LinkKind::kImage));
                items.back()->AddPriority(i % 7);
                queue.Push(items.back().get());
            }
        }
        const int64_t before = queue.GetPlacesWorkedOut();
        for (int raise = 0; raise < kRaises; ++raise) {
            DownloadItemC* page = pages[static_cast<size_t>(raise) % pages.size()];
            page->AddChildrenPriority(1 + raise % 3);
            queue.OnChildrenPriorityChanged(page);
        }
        test.raiseWork = queue.GetPlacesWorkedOut() - before;
        // Taken as a crawl with eight connections takes them, each on a server of its own: the
        // buffer asks about a few servers per item, not about every server it passes over.
        std::deque<std::string> out;
        int64_t asked = 0;
        const auto busy = [&out, &asked](const std::string& server) {
            ++asked;
            return std::find(out.begin(), out.end(), server) != out.end();
        };
        int64_t taken = 0;
        int64_t calls = 0;
        for (;;) {
            ++calls;
            if (DownloadItemC* item = queue.PopNext(busy)) {
                ++taken;
                out.push_back(item->GetServerKey());
                if (out.size() > kBusy) {
                    out.pop_front();
                }
            } else if (out.empty()) {
                break;
            } else {
                out.pop_front();
            }
        }
        EXPECT_EQ(taken, int64_t{test.pages} * kLinksPerPage);
        EXPECT_LE(asked, calls * static_cast<int64_t>(kBusy + 1));
    }
    // A raise moves each page's links as a whole, however many servers they are on.
    EXPECT_EQ(cases[1].raiseWork, cases[0].raiseWork);
    EXPECT_EQ(cases[3].raiseWork, cases[2].raiseWork);
    EXPECT_LE(cases[0].raiseWork, 3 * kRaises);
    EXPECT_LE(cases[2].raiseWork, 8 * kRaises);
}

}  // namespace

}  // namespace engine
