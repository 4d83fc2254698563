// The link filter, start priorities, admission to the link buffer and scoring.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawler.h"
#include "tests/engine/crawl_fakes.h"

namespace engine {

namespace {

using crawl_fakes::FakeRunnerC;
using crawl_fakes::IdleObserverC;
using crawl_fakes::RecordingObserverC;

// Crawler built on a fake runner, with jpg enabled and exe disabled. Every crawler event lands in
// log_ as a line such as "o skipped 9 <address>", where the number is the SkipReason cast to int.
class CrawlerLinksTest : public testing::Test {
protected:
    CrawlerLinksTest() {
        options_.enabledTypes.SetFromString("jpg");
        options_.disabledTypes.SetFromString("exe");
        crawler_->SetOptions(options_);
        crawler_->AddObserver(&observer_);
    }
    // Runs before any member is destroyed, so the items are deleted while crawler_ still exists.
    // Admitted items are left to the crawler; refused ones are deleted by the helpers or by the
    // tests.
    ~CrawlerLinksTest() override {
        for (DownloadItemC* item : owned_) {
            delete item;
        }
    }
    // Edits to options_ reach the crawler only through this call.
    void Apply() { crawler_->SetOptions(options_); }
    // A page item of the given priority, owned by the test.
    DownloadItemC* Page(const std::string& address, int32_t priority) {
        // The depth is fixed at 5 so that tests building under a page start from a known depth.
        DownloadItemC* page = crawler_->CreatePageItem(address, nullptr, LinkKind::kAnchor);
        page->AddPriority(priority);
        page->SetDepth(5);
        owned_.push_back(page);
        return page;
    }
    // A new item of depth 3 below `parent` that passed the filter, or none.
    DownloadItemC* Child(const std::string& address, DownloadItemC* parent = nullptr,
                         LinkKind kind = LinkKind::kAnchor) {
        // CreateChild returns null when the filter refuses the address. The depth is then set to
        // 3, so admission does not depend on the parent.
        DownloadItemC* item = crawler_->CreateChild(address, parent, kind);
        if (item != nullptr) {
            item->SetDepth(3);
        }
        return item;
    }
    bool Logged(const std::string& line) const {
        return std::find(log_.begin(), log_.end(), line) != log_.end();
    }
    // Queues an item with the given priority; true when admitted.
    bool Enqueue(const std::string& address, int32_t priority) {
        DownloadItemC* item = Child(address);
        // Adds the difference so the item ends at exactly the requested priority: an item at 1
        // asked for 5 gets 4 added. The address must pass the filter, since Child's result is not
        // checked for null here.
        item->AddPriority(priority - item->GetPriority());
        if (crawler_->Enqueue(item)) {
            return true;
        }
        // A refused item is still the caller's to delete.
        delete item;
        return false;
    }

    CrawlOptionsC options_;
    FakeRunnerC* runner_ = nullptr;
    // Declared after runner_, whose initializer runs first, so the pointer that MakeCrawler writes
    // through &runner_ is not overwritten with null afterwards.
    std::unique_ptr<CrawlerC> crawler_ = crawl_fakes::MakeCrawler(&runner_);
    std::vector<std::string> log_;
    RecordingObserverC observer_{"o", &log_};
    std::vector<DownloadItemC*> owned_;
};

TEST_F(CrawlerLinksTest, FilterRefusesDisabledKnownAndPatternedLinks) {
    options_.ignoredPatterns.Parse("forbidden");
    options_.requiredPatterns.Parse("http://");
    Apply();
    const struct {
        const char* address;
        SkipReason reason;
    } refused[] = {
        {"http://h/setup.exe", SkipReason::kFileTypeDisabled},
        {"http://h/archive.zip", SkipReason::kFileTypeDisabled},
        {"http://h/clip.MPEG", SkipReason::kFileTypeDisabled},
        {"http://h/forbidden/a.jpg", SkipReason::kIllegalPattern},
        {"https://h/a.jpg", SkipReason::kRequiredPatternMissing},
    };
    for (const auto& c : refused) {
        log_.clear();
        EXPECT_EQ(Child(c.address), nullptr) << c.address;
        EXPECT_EQ(log_,
                  std::vector<std::string>{
                      "o skipped " + std::to_string(static_cast<int>(c.reason)) + " " + c.address});
    }
    // An address with a mailto scheme is refused with nothing logged.
    log_.clear();
    EXPECT_EQ(Child("mailto:x@h"), nullptr);
    EXPECT_TRUE(log_.empty());
}

// The table fixes start priorities by parent, link kind and server counters. An anchor under a
// page of 32 starts at 16, and at 4 more on the counted server. An image starts at 48 and an image
// anchor at 50. A redirect keeps the parent's 32. An anchor with no parent starts at 1, or at 0 on
// the rated server. The server named other has no counter entry.
TEST_F(CrawlerLinksTest, StartPriorities) {
    DownloadItemC* start = Page("http://h/start.html", 32);
    runner_->counters["counted"] = {2, 9};  // ratio 4
    runner_->counters["poor"] = {3, 1};     // ratio 0, raised to 1 while the count is below 10
    runner_->counters["rated"] = {10, 1};   // ratio 0
    const struct {
        const char* address;
        DownloadItemC* parent;
        LinkKind kind;
        int32_t priority;
    } cases[] = {
        {"http://other/page.html", start, LinkKind::kAnchor, 16},
        {"http://counted/page.html", start, LinkKind::kAnchor, 20},
        {"http://other/a.jpg", start, LinkKind::kImage, 48},
        {"http://other/a.jpg", start, LinkKind::kImageAnchor, 50},
        {"http://other/page.html", nullptr, LinkKind::kAnchor, 1},
        {"http://poor/page.html", nullptr, LinkKind::kAnchor, 1},
        {"http://rated/page.html", nullptr, LinkKind::kAnchor, 0},
        {"http://other/moved.zip", start, LinkKind::kRedirect, 32},
    };
    for (const auto& c : cases) {
        DownloadItemC* item = Child(c.address, c.parent, c.kind);
        ASSERT_NE(item, nullptr) << c.address;
        EXPECT_EQ(item->GetPriority(), c.priority) << c.address << " " << int(c.kind);
        // These items were never queued, so the test deletes each one.
        delete item;
    }
}

// A depth of 0 is refused with kMaxDepthExceeded, which the log shows as 9.
TEST_F(CrawlerLinksTest, AdmissionRules) {
    DownloadItemC* shallow = Child("http://h/shallow.jpg");
    shallow->SetDepth(0);
    EXPECT_FALSE(crawler_->Enqueue(shallow));
    EXPECT_EQ(shallow->GetSkipReason(), SkipReason::kMaxDepthExceeded);
    EXPECT_TRUE(Logged("o skipped 9 http://h/shallow.jpg"));
    delete shallow;

    // Every observer is asked; one refusal is enough.
    std::vector<std::string> otherLog;
    RecordingObserverC refusing("r", &otherLog);
    refusing.refuseWith = SkipReason::kAlreadyDownloaded;
    crawler_->AddObserver(&refusing);
    // The refused address is still put to the first observer as a query, and the refusal reason 11
    // is logged. Enqueue deletes the item because it was not admitted.
    EXPECT_FALSE(Enqueue("http://h/known.jpg", 5));
    EXPECT_TRUE(Logged("o query http://h/known.jpg"));
    EXPECT_TRUE(Logged("o skipped 11 http://h/known.jpg"));
    // Removed so that the next item is not refused by it.
    crawler_->RemoveObserver(&refusing);

    EXPECT_TRUE(Enqueue("http://h/a.jpg", 5));
    EXPECT_TRUE(Logged("o buffered http://h/a.jpg"));
    // Only the admitted address enters the seen set; the refused known.jpg does not.
    EXPECT_TRUE(crawler_->GetSeenAddresses().Contains("http://h/a.jpg"));
    EXPECT_FALSE(crawler_->GetSeenAddresses().Contains("http://h/known.jpg"));
    EXPECT_EQ(crawler_->GetQueuedItems()->GetCount(), 1);
}

// With sameServerOnly set, an anchor to another host is refused as kServerDisabled, while a
// redirect to that same host is admitted and left to the crawler.
TEST_F(CrawlerLinksTest, SameServerRuleLetsRedirectsThrough) {
    options_.sameServerOnly = true;
    Apply();
    DownloadItemC* page = Page("http://start/page.html", 0);
    DownloadItemC* anchor = Child("http://elsewhere/a.jpg", page, LinkKind::kAnchor);
    EXPECT_FALSE(crawler_->Enqueue(anchor));
    EXPECT_EQ(anchor->GetSkipReason(), SkipReason::kServerDisabled);
    delete anchor;
    DownloadItemC* redirect = Child("http://elsewhere/b.jpg", page, LinkKind::kRedirect);
    EXPECT_TRUE(crawler_->Enqueue(redirect));
}

// Links that keep their parent's depth may follow one another only so far: a server that
// answers every redirect, frame or picture with a new one does not lead the crawl on for ever.
TEST_F(CrawlerLinksTest, ALongChainOfLinksThatKeepTheDepthIsTooDeep) {
    const LinkKind sameDepthKinds[] = {LinkKind::kRedirect, LinkKind::kFrame, LinkKind::kImage};
    DownloadItemC* page = Page("http://h/start.html", 0);
    // Nineteen links cycle through redirect, frame and image. Each keeps the page's depth of 5 and
    // raises the chain by one, so the nineteenth has chain 19.
    for (int32_t link = 1; link < 20; ++link) {
        page = crawler_->CreatePageItem("http://h/p" + std::to_string(link), page,
                                        sameDepthKinds[link % 3]);
        owned_.push_back(page);
        EXPECT_EQ(page->GetDepth(), 5);
        EXPECT_EQ(page->GetSameDepthChain(), link);
    }
    DownloadItemC* twentieth = Child("http://h/r20", page, LinkKind::kRedirect);
    ASSERT_NE(twentieth, nullptr);
    EXPECT_EQ(twentieth->GetSameDepthChain(), 20);
    // A chain of 20 is still admitted.
    EXPECT_TRUE(crawler_->Enqueue(twentieth));

    DownloadItemC* tooFar = Child("http://h/r21", twentieth, LinkKind::kFrame);
    ASSERT_NE(tooFar, nullptr);
    EXPECT_EQ(tooFar->GetSameDepthChain(), 21);
    // One more, at 21, is refused as too deep although the depth itself has not changed.
    EXPECT_FALSE(crawler_->Enqueue(tooFar));
    EXPECT_EQ(tooFar->GetSkipReason(), SkipReason::kMaxDepthExceeded);
    delete tooFar;

    // An anchor spends a level of depth and starts a new chain.
    DownloadItemC* anchor = Child("http://h/next.html", page, LinkKind::kAnchor);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetSameDepthChain(), 0);
    EXPECT_TRUE(crawler_->Enqueue(anchor));
}

// With room for two, items of 9 and 5 fill the buffer. A newcomer of 4 ranks below the lowest and
// is refused with reason 8, leaving the order unchanged. A newcomer of 5 ties the lowest and
// pushes it out, so a tie goes to the newcomer. GetOrder lists the highest first, so index 1 is
// the lowest.
TEST_F(CrawlerLinksTest, FullBufferPushesOutTheLowestUnlessItRanksHigher) {
    options_.bufferSize = 2;
    Apply();
    ASSERT_TRUE(Enqueue("http://h/high.jpg", 9));
    ASSERT_TRUE(Enqueue("http://h/low.jpg", 5));

    EXPECT_FALSE(Enqueue("http://h/lower.jpg", 4));
    EXPECT_TRUE(Logged("o skipped 8 http://h/lower.jpg"));
    EXPECT_EQ(crawler_->GetQueue().GetOrder()[1]->GetUrl(), std::string("http://h/low.jpg"));

    EXPECT_TRUE(Enqueue("http://h/equal.jpg", 5));
    EXPECT_TRUE(Logged("o dropped http://h/low.jpg"));
    const std::vector<DownloadItemC*> order = crawler_->GetQueue().GetOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_STREQ(order[1]->GetUrl(), "http://h/equal.jpg");
}

// Three items from host h sit in a buffer of 10. After the buffer shrinks to 2, a fourth from h at
// the same priority is refused with reason 10, not with the full-buffer reason 8 seen in the test
// above.
TEST_F(CrawlerLinksTest, SmallerBufferSizeBringsTheServerRatioRule) {
    options_.bufferSize = 10;
    Apply();
    for (const char* address : {"http://h/1.jpg", "http://h/2.jpg", "http://h/3.jpg"}) {
        ASSERT_TRUE(Enqueue(address, 5));
    }
    options_.bufferSize = 2;
    Apply();
    EXPECT_FALSE(Enqueue("http://h/4.jpg", 5));
    EXPECT_TRUE(Logged("o skipped 10 http://h/4.jpg"));
}

TEST_F(CrawlerLinksTest, AddLinkOffersAnAddressOnlyUntilItIsAdmitted) {
    DownloadItemC* page = Page("http://h/page.html", 0);
    crawler_->AddLink("http://h/a.jpg", page, LinkKind::kImage);
    // The second offer of the same address, this time as an anchor, is not buffered again.
    crawler_->AddLink("http://h/a.jpg", page, LinkKind::kAnchor);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "o buffered http://h/a.jpg"), 1);
    // A refused link is deleted and may come again.
    crawler_->AddLink("http://h/b.jpg", page, LinkKind::kImageAnchor);  // depth 4 here
    // At depth 1 the page's anchor child is refused as too deep and logged as 9. Its address stays
    // out of the seen set, so a later offer is judged again.
    page->SetDepth(1);
    crawler_->AddLink("http://h/c.jpg", page, LinkKind::kAnchor);
    EXPECT_TRUE(Logged("o skipped 9 http://h/c.jpg"));
    EXPECT_FALSE(crawler_->GetSeenAddresses().Contains("http://h/c.jpg"));
}

TEST_F(CrawlerLinksTest, RemoveFromQueueDropsTheItem) {
    ASSERT_TRUE(Enqueue("http://h/a.jpg", 5));
    DownloadItemC* item = crawler_->GetQueue().GetOrder()[0];
    // Removal is reported to observers as a drop.
    item->RemoveFromQueue();
    EXPECT_TRUE(Logged("o dropped http://h/a.jpg"));
    EXPECT_EQ(crawler_->GetQueue().GetCount(), 0);
}

// A JPEG of size 100 with no priority patterns scores 8, and the runner hears host h and 8.
// Traced: the item gets 8, its parent and children 4, the grandparent and sibling 2, and each
// visit at 2 or more halves back to its neighbours. So the item collects 8+2+2+2=14, the parent 4
// plus five bounces of 1 for 9, and each child 4+1+1+1=7.
TEST_F(CrawlerLinksTest, SpreadHalvesTheScoreAroundTheItem) {
    DownloadItemC* grandparent = Page("http://h/gp", 0);
    auto make = [this](const char* address, DownloadItemC* parent) {
        // Each new item goes to the front of owned_, so items are deleted newest first, each
        // before the item it was made under.
        owned_.insert(owned_.begin(),
                      new DownloadItemC(crawler_.get(), address, parent, LinkKind::kAnchor));
        return owned_.front();
    };
    DownloadItemC* parent = make("http://h/p", grandparent);
    DownloadItemC* item = make("http://h/i.jpg", parent);
    DownloadItemC* sibling = make("http://h/s", parent);
    DownloadItemC* child1 = make("http://h/c1", item);
    DownloadItemC* child2 = make("http://h/c2", item);
    item->SetContentClass(ContentClass::kJpeg);
    item->SetSize(100);

    crawler_->ScorePage(item);
    EXPECT_EQ(item->GetPriority(), 14);
    EXPECT_EQ(parent->GetPriority(), 9);
    EXPECT_EQ(grandparent->GetPriority(), 2);
    EXPECT_EQ(sibling->GetPriority(), 2);
    EXPECT_EQ(child1->GetPriority(), 7);
    EXPECT_EQ(child2->GetPriority(), 7);
    EXPECT_EQ(runner_->scores, (std::vector<std::pair<std::string, int32_t>>{{"h", 8}}));
}

TEST_F(CrawlerLinksTest, SpreadGivesWhatTheWalkOverEveryItemGives) {
    // A tree of items beside a plain model of it, spread over by the walk as written: each item
    // gets the score, and when it is above 1, its parent and each child get half of it.
    struct NodeC {
        // Index of the parent node, or -1 for the root; each node mirrors one item and the
        // priority the walk predicts for it.
        int parent;
        std::vector<int> children;
        int32_t priority = 0;
        DownloadItemC* item = nullptr;
    };
    std::vector<NodeC> nodes;
    auto add = [&](int parent) {
        nodes.push_back({parent, {}});
        const int index = static_cast<int>(nodes.size()) - 1;
        if (parent >= 0) {
            nodes[parent].children.push_back(index);
        }
        const std::string address = "http://h/n" + std::to_string(index);
        // The root is a fixture Page at the back of owned_. The rest go to the front, so each is
        // deleted before the node it hangs under.
        DownloadItemC* item = parent < 0 ? Page(address, 0)
                                         : new DownloadItemC(crawler_.get(), address,
                                                             nodes[parent].item, LinkKind::kAnchor);
        if (parent >= 0) {
            owned_.insert(owned_.begin(), item);
        }
        nodes[index].item = item;
        return index;
    };
    const int root = add(-1);
    const int page = add(root);
    add(root);
    // Picks the fifth child of page, which gets no children inside the loop because 4 % 3 is not
    // 0; the add after the loop then gives it a child and a grandchild.
    int scored = -1;
    for (int i = 0; i < 9; ++i) {
        const int child = add(page);
        if (i % 3 == 0) {
            add(child);
            add(add(child));
        }
        scored = i == 4 ? child : scored;
    }
    add(add(scored));
    // Halves by integer division and stops at 1, so from 12 the trail runs 12, 6, 3, 1. A node is
    // visited again each time a neighbour's spread comes back to it.
    std::function<void(int, int32_t)> walk = [&](int node, int32_t score) {
        if (score <= 0) {
            return;
        }
        nodes[node].priority += score;
        if (score == 1) {
            return;
        }
        if (nodes[node].parent >= 0) {
            walk(nodes[node].parent, score / 2);
        }
        for (int child : nodes[node].children) {
            walk(child, score / 2);
        }
    };
    options_.priorityPatterns.Parse("kittens");
    Apply();
    // Each pass scores the same item and expects ScorePage to give the number fed to the walk: 12
    // for a JPEG whose texts match the priority pattern, 8 for one with empty texts, and 4 for a
    // page that matches. Priorities add up over the passes.
    for (const int32_t score : {12, 8, 4}) {
        DownloadItemC* item = nodes[scored].item;
        item->SetContentClass(score == 4 ? ContentClass::kPage : ContentClass::kJpeg);
        item->SetSize(100);
        item->SetPageTexts(score == 8 ? "" : "kittens", "");
        crawler_->ScorePage(item);
        walk(scored, score);
        for (const NodeC& node : nodes) {
            EXPECT_EQ(node.item->GetPriority(), node.priority)
                << node.item->GetUrl() << " " << score;
        }
    }
}

// Keeps the priorities of the items it starts with up to date from what it is told.
class PriorityFollowerC final : public IdleObserverC {
public:
    // Starts from the priorities the items hold when it is made, so it has to be built after the
    // tree is set up.
    explicit PriorityFollowerC(const std::vector<DownloadItemC*>& items) {
        for (DownloadItemC* item : items) {
            priorities[item] = item->GetPriority();
        }
    }

    // A single change must start from the recorded value, which catches a notice that was missed
    // or sent twice.
    void OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                               int32_t newPriority) override {
        EXPECT_EQ(priorities[item], oldPriority) << item->GetUrl();
        priorities[item] = newPriority;
        ++calls;
    }
    // A bulk notice raises every child of parent by delta and counts as one call, however many
    // children there are.
    void OnChildrenPriorityChanged(DownloadItemC* parent, int32_t delta) override {
        for (DownloadItemC* child : parent->GetChildren().GetItems()) {
            priorities[child] += delta;
        }
        ++calls;
    }

    std::map<DownloadItemC*, int32_t> priorities;
    int calls = 0;
};

// A JPEG that matches the pattern scores 12. The parent gets 6 and passes 3 to each of its hundred
// other children, and c2 gets 6 and passes 3 to the grandchild. AddListener ties each item to the
// crawler, so its changes reach the observers. Fewer than 20 calls can hold only if the siblings'
// rise comes as bulk notices.
TEST_F(CrawlerLinksTest, ObserversAreToldEveryPriorityThatAScoreChangesInBulkForAPagesLinks) {
    auto make = [this](const std::string& address, DownloadItemC* parent) {
        owned_.insert(owned_.begin(),
                      new DownloadItemC(crawler_.get(), address, parent, LinkKind::kAnchor));
        owned_.front()->AddListener(crawler_.get());
        return owned_.front();
    };
    DownloadItemC* grandparent = make("http://h/gp", nullptr);
    DownloadItemC* parent = make("http://h/p", grandparent);
    DownloadItemC* item = make("http://h/i.jpg", parent);
    DownloadItemC* sibling = nullptr;
    for (int i = 0; i < 100; ++i) {
        sibling = make("http://h/s" + std::to_string(i), parent);
    }
    make("http://h/c1", item);
    DownloadItemC* grandchild = make("http://h/gc", make("http://h/c2", item));
    item->SetContentClass(ContentClass::kJpeg);
    item->SetSize(100);
    options_.priorityPatterns.Parse("kittens");
    Apply();
    item->SetPageTexts("kittens", "");
    // Built from owned_ after the texts are set and before scoring, so every item starts recorded
    // at its priority before the score.
    PriorityFollowerC follower(owned_);
    crawler_->AddObserver(&follower);

    crawler_->ScorePage(item);
    // The links beside the item, its children and theirs rose with it.
    EXPECT_EQ(sibling->GetPriority(), 3);
    EXPECT_EQ(grandchild->GetPriority(), 3);
    for (DownloadItemC* told : owned_) {
        EXPECT_EQ(follower.priorities[told], told->GetPriority()) << told->GetUrl();
    }
    // The hundred links beside the item are told together, not one by one.
    EXPECT_LT(follower.calls, 20);
    crawler_->RemoveObserver(&follower);
}

// A JPEG of 999 bytes, under a minimum of 1000 and with no matching text, stays at 0.
TEST_F(CrawlerLinksTest, ScoreOfASmallPictureComesFromPriorityPatternsOnly) {
    options_.minFileSize = 1000;
    options_.priorityPatterns.Parse("kittens");
    Apply();
    DownloadItemC* small = Page("http://h/small.jpg", 0);
    small->SetContentClass(ContentClass::kJpeg);
    small->SetSize(999);
    crawler_->ScorePage(small);
    EXPECT_EQ(small->GetPriority(), 0);

    DownloadItemC* page = Page("http://h/page.html", 0);
    page->SetContentClass(ContentClass::kPage);
    page->SetPageTexts("<p>all about KITTENS</p>", "all about KITTENS");
    crawler_->ScorePage(page);
    // The page's text matches kittens although written in upper case, and the page scores 4; after
    // scoring, its page text has been taken and is empty.
    EXPECT_EQ(page->GetPriority(), 4);
    EXPECT_FALSE(page->TakePageText().has_value());
}

}  // namespace

}  // namespace engine
