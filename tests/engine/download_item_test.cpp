/*
 * Tests DownloadItemC: how it inherits depth and referer from a parent, host parsing, and ids that
 * stay distinct across threads. It also covers the skip-reason filter driven by CrawlOptionsC and
 * the reference counts that let the last child's release destroy its parents. Further cases are
 * releases made inside listener callbacks, link lists filled from a LinkNodeC tree, and saving and
 * killing an item. The fixture makes a fake crawler whose runner pointer it keeps, and registers
 * one ListenerC on each item it makes. Tests therefore see destruction by URL and priority changes
 * as (old, new) pairs. Each test deletes its items or lets Release destroy them.
 */
#include "engine/crawl/download_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/download_buffer.h"
#include "engine/pages/link_node.h"
#include "tests/engine/crawl_fakes.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

using crawl_fakes::FakeRunnerC;

// Records deletions and may act when told of a state change.
class ListenerC final : public DownloadItemListenerI {
public:
    // A test can run code inside the state-change notification through onState, for example to
    // release the item.
    void OnItemStateChanged(DownloadItemC* item) override {
        if (onState) {
            onState(item);
        }
    }
    void OnItemProgress(DownloadItemC*) override {}
    void OnItemPriorityChanged(DownloadItemC*, int32_t oldPriority, int32_t newPriority) override {
        changes.emplace_back(oldPriority, newPriority);
    }
    // The URL is stored rather than the pointer, which is gone afterwards. Tests use distinct URLs
    // or clear the set between rounds.
    void OnItemDestroyed(DownloadItemC* item) override { destroyed.insert(item->GetUrl()); }
    void OnItemStalled(DownloadItemC*) override {}

    std::function<void(DownloadItemC*)> onState;
    std::set<std::string> destroyed;
    std::vector<std::pair<int32_t, int32_t>> changes;
};

class DownloadItemTest : public testing::Test {
protected:
    DownloadItemC* Make(const std::string& address, DownloadItemC* parent = nullptr,
                        LinkKind kind = LinkKind::kAnchor) {
        // The listener is added as soon as the item is made, so a later destruction is always
        // recorded.
        auto* item = new DownloadItemC(crawler_.get(), address, parent, kind);
        item->AddListener(&listener_);
        return item;
    }
    bool Destroyed(const std::string& address) const {
        return listener_.destroyed.count(address) != 0;
    }

    // runner_ must be declared before crawler_. MakeCrawler writes the runner pointer into it, and
    // a later initializer would reset it to nullptr.
    FakeRunnerC* runner_ = nullptr;
    std::unique_ptr<CrawlerC> crawler_ = crawl_fakes::MakeCrawler(&runner_);
    ListenerC listener_;
};

TEST(SkipReasonTest, PrintsByName) {
    // Named values print by name.
    EXPECT_EQ(testing::PrintToString(SkipReason::kFileTooSmall), "kFileTooSmall");
    EXPECT_EQ(testing::PrintToString(SkipReason::kPictureTooSmall), "kPictureTooSmall");
    // The value 15 prints as its number in the form SkipReason(15).
    EXPECT_EQ(testing::PrintToString(static_cast<SkipReason>(15)), "SkipReason(15)");
}

TEST_F(DownloadItemTest, DepthFollowsTheLinkKind) {
    DownloadItemC* page = Make("http://h/page.html");
    // An item without a parent starts at depth 0.
    EXPECT_EQ(page->GetDepth(), 0);
    page->SetDepth(1);
    const struct {
        LinkKind kind;
        int32_t depth;
    } cases[] = {{LinkKind::kAnchor, 0},
                 {LinkKind::kImage, 1},
                 {LinkKind::kImageAnchor, 0},
                 {LinkKind::kFrame, 1},
                 {LinkKind::kRedirect, 1}};
    // With the page at depth 1, anchor and image-anchor children get 0, and the other kinds keep
    // 1. Every child takes the page's URL as its referer.
    for (const auto& c : cases) {
        DownloadItemC* child = Make("http://h/child", page, c.kind);
        EXPECT_EQ(child->GetDepth(), c.depth) << static_cast<int>(c.kind);
        EXPECT_STREQ(child->GetReferer(), "http://h/page.html");
        // Each child is deleted before the next is made, so the page ends with no children.
        delete child;
    }
    EXPECT_EQ(page->GetChildren().GetCount(), 0);
    EXPECT_EQ(page->GetReferer(), nullptr);
    EXPECT_EQ(page->GetSuggestedName(), nullptr);
    delete page;
}

TEST_F(DownloadItemTest, AddressHostAndDistinctIds) {
    DownloadItemC* item = Make("http://www.h.com:8080/a/b.jpg?x=1");
    // The host keeps the port and leaves out the path and query.
    EXPECT_EQ(item->GetHost(), "www.h.com:8080");
    DownloadItemC* other = Make("ftp://h/b.jpg");
    // The ftp address gives an empty host.
    EXPECT_EQ(other->GetHost(), "");
    EXPECT_GT(other->GetId(), item->GetId());
    delete item;
    delete other;

    std::vector<int32_t> ids[2];
    // Two threads each make 500 items on the stack. 1000 distinct ids show that no id is handed
    // out twice when items are made at the same time.
    auto makeMany = [this](std::vector<int32_t>* out) {
        for (int i = 0; i < 500; ++i) {
            DownloadItemC item(crawler_.get(), "http://h/x", nullptr, LinkKind::kAnchor);
            out->push_back(item.GetId());
        }
    };
    std::thread first(makeMany, &ids[0]);
    std::thread second(makeMany, &ids[1]);
    first.join();
    second.join();
    std::set<int32_t> all(ids[0].begin(), ids[0].end());
    all.insert(ids[1].begin(), ids[1].end());
    EXPECT_EQ(all.size(), 1000u);
}

// enabled is a space-separated type list, and width is used for both picture sides.
struct SkipCaseS {
    const char* name;
    const char* enabled;
    const char* address;
    ItemState state;
    ContentClass contentClass;
    int64_t size;
    int32_t width;
    SkipReason expected;
};

TEST_F(DownloadItemTest, SkipReasonFilter) {
    const SkipCaseS cases[] = {
        {"wanted jpeg", "jpg", "http://h/p.php", ItemState::kDone, ContentClass::kJpeg, 20000, 0,
         SkipReason::kOk},
        {"jpeg when only gif", "gif", "http://h/p.jpg", ItemState::kDone, ContentClass::kJpeg,
         20000, 0, SkipReason::kFileTypeDisabled},
        {"done page", "jpg htm html", "http://h/p.html", ItemState::kDone, ContentClass::kPage,
         20000, 0, SkipReason::kFileTypeDisabled},
        {"failed", "jpg", "http://h/p.jpg", ItemState::kFailed, ContentClass::kOther, 0, 0,
         SkipReason::kDownloadError},
        {"downloading enabled", "jpg", "http://h/p.jpg", ItemState::kDownloading,
         ContentClass::kOther, 0, 0, SkipReason::kOk},
        {"downloading other", "jpg", "http://h/p.html", ItemState::kDownloading,
         ContentClass::kOther, 0, 0, SkipReason::kFileTypeDisabled},
        {"not http", "jpg", "ftp://h/p.jpg", ItemState::kNew, ContentClass::kOther, 0, 0,
         SkipReason::kFileTypeDisabled},
        {"done unknown class by extension", "zip", "http://h/a.zip", ItemState::kDone,
         ContentClass::kOther, 20000, 0, SkipReason::kOk},
        {"one byte too small", "jpg", "http://h/p.jpg", ItemState::kDone, ContentClass::kJpeg,
         10239, 0, SkipReason::kFileTooSmall},
        {"just large enough", "jpg", "http://h/p.jpg", ItemState::kDone, ContentClass::kJpeg, 10240,
         0, SkipReason::kOk},
        {"too large, above 32 bits", "jpg", "http://h/p.jpg", ItemState::kDone, ContentClass::kJpeg,
         int64_t{5} << 30, 0, SkipReason::kFileTooLarge},
        {"narrow picture", "jpg", "http://h/p.jpg", ItemState::kDone, ContentClass::kJpeg, 20000,
         100, SkipReason::kPictureTooSmall},
        {"wide picture", "jpg", "http://h/p.jpg", ItemState::kDone, ContentClass::kJpeg, 20000, 300,
         SkipReason::kOk},
    };
    // The options are rebuilt for each case, so no case sees another's settings.
    for (const SkipCaseS& c : cases) {
        CrawlOptionsC options;
        options.enabledTypes.SetFromString(c.enabled);
        // 10239 is too small and 10240 passes, so the lower bound is inclusive.
        options.minFileSize = 10240;
        // The case of 5 << 30 is above both this 1 << 30 limit and 32 bits, so the comparison must
        // be made on 64-bit values.
        options.maxFileSize = 1 << 30;
        // Width 100 fails and 300 passes. Width 0 passes.
        options.minPictureWidth = 200;
        crawler_->SetOptions(options);
        DownloadItemC* item = Make(c.address);
        item->SetContentClass(c.contentClass);
        item->SetSize(c.size);
        item->SetPictureSize(c.width, c.width);
        // kNew cases leave the item in the state it was made with.
        if (c.state != ItemState::kNew) {
            item->SetState(c.state);
        }
        // These cases show that a done item is judged by its content class, so a jpeg at "p.php"
        // passes and a page fails even with html enabled. An unknown class, and any item not yet
        // done, is judged by the extension.
        EXPECT_EQ(item->GetSkipReason(), c.expected) << c.name;
        delete item;
    }
}

TEST_F(DownloadItemTest, ReasonIsFixedOnlyOnceDoneAndUnlimitedWidthPasses) {
    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    crawler_->SetOptions(options);
    DownloadItemC* item = Make("http://h/page.html");
    item->SetState(ItemState::kDownloading);
    // While the item downloads, its ".html" extension decides.
    EXPECT_EQ(item->GetSkipReason(), SkipReason::kFileTypeDisabled);
    // The body turned out to be a picture: not fixed before it was done.
    item->SetContentClass(ContentClass::kJpeg);
    item->SetPictureSize(100, 100);
    item->SetState(ItemState::kDone);
    // Done with a jpeg class, the item passes. Width 100 passes because these options set no
    // minimum width.
    EXPECT_EQ(item->GetSkipReason(), SkipReason::kOk);
    // A fixed reason stays.
    item->SetSkipReason(SkipReason::kAlreadyDownloaded);
    EXPECT_EQ(item->GetSkipReason(), SkipReason::kAlreadyDownloaded);
    delete item;
}

TEST_F(DownloadItemTest, ReleasingTheLastChildDeletesItsParents) {
    DownloadItemC* grandparent = Make("http://h/gp");
    DownloadItemC* parent = Make("http://h/p", grandparent);
    DownloadItemC* first = Make("http://h/1", parent);
    DownloadItemC* second = Make("http://h/2", parent);
    // Each child is retained once, so its single Release destroys it.
    first->Retain();
    second->Retain();

    // The parent still has the second child, so it and the grandparent survive.
    first->Release();
    EXPECT_TRUE(Destroyed("http://h/1"));
    EXPECT_FALSE(Destroyed("http://h/p"));
    EXPECT_FALSE(Destroyed("http://h/gp"));
    EXPECT_EQ(parent->GetChildren().GetCount(), 1);

    // The parent has lost its last child and goes, and the grandparent follows it.
    second->Release();
    EXPECT_TRUE(Destroyed("http://h/2"));
    EXPECT_TRUE(Destroyed("http://h/p"));
    EXPECT_TRUE(Destroyed("http://h/gp"));
}

TEST_F(DownloadItemTest, ItemReleasedWhileNotifyingIsDeletedAfterwardsWhenDoneOrFailed) {
    for (ItemState state : {ItemState::kDone, ItemState::kFailed}) {
        listener_.destroyed.clear();
        DownloadItemC* item = Make("http://h/x");
        bool wholeAfterRelease = false;
        // The item released inside the callback must still be whole there. It is deleted only
        // after SetState returns.
        listener_.onState = [&](DownloadItemC* changed) {
            changed->Release();
            wholeAfterRelease = std::string(changed->GetUrl()) == "http://h/x";
            EXPECT_FALSE(Destroyed("http://h/x"));
        };
        item->SetState(state);
        EXPECT_TRUE(wholeAfterRelease);
        EXPECT_TRUE(Destroyed("http://h/x")) << static_cast<int>(state);
    }
}

TEST_F(DownloadItemTest, ItemReleasedWhileToldItDownloadsLivesUntilItIsDoneOrFailed) {
    for (ItemState state : {ItemState::kDone, ItemState::kFailed}) {
        listener_.destroyed.clear();
        DownloadItemC* item = Make("http://h/x");
        listener_.onState = [](DownloadItemC* changed) {
            if (changed->GetState() == ItemState::kDownloading) {
                changed->Release();
            }
        };
        // The item passes through kWaitingForRobots before kDownloading. The callback releases it
        // only at kDownloading.
        item->SetState(ItemState::kWaitingForRobots);
        item->SetState(ItemState::kDownloading);
        ASSERT_FALSE(Destroyed("http://h/x"));
        EXPECT_EQ(item->GetState(), ItemState::kDownloading);
        // No further Release is needed. Reaching Done or Failed is enough to delete it.
        item->SetState(state);
        EXPECT_TRUE(Destroyed("http://h/x")) << static_cast<int>(state);
    }
}

TEST_F(DownloadItemTest, ItemHeldAgainWhileNotifyingSurvives) {
    DownloadItemC* page = Make("http://h/page");
    DownloadItemC* oldChild = Make("http://h/old", page);
    oldChild->Retain();
    listener_.onState = [&](DownloadItemC* changed) {
        if (changed != page) {
            return;
        }
        // The page loses its last hold inside its own notification, but gets a new hold before the
        // call ends, so it must not be deleted.
        oldChild->Release();                   // the page's last hold goes...
        Make("http://h/new", page)->Retain();  // ...and a new link holds it again
    };
    page->SetState(ItemState::kDone);
    EXPECT_FALSE(Destroyed("http://h/page"));
    // The callback captures the page, so it is cleared before the release that destroys the page.
    listener_.onState = nullptr;
    // The new link is the page's only child.
    DownloadItemC* newChild = page->GetChildren().GetItems()[0];
    newChild->Release();
    EXPECT_TRUE(Destroyed("http://h/page"));
}

TEST_F(DownloadItemTest, DestructorDetachesChildrenAndTellsListeners) {
    DownloadItemC* parent = Make("http://h/p");
    DownloadItemC* child = Make("http://h/c", parent);
    // Deleting the parent reports it and clears the child's parent. The child's referer, taken
    // from the parent, is cleared with it.
    delete parent;
    EXPECT_TRUE(Destroyed("http://h/p"));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetReferer(), nullptr);
    delete child;
}

TEST_F(DownloadItemTest, PriorityChangesAreReported) {
    DownloadItemC* item = Make("http://h/x");
    // Priority starts at 0: 0 + 5 = 5, then 5 - 2 = 3. Each step reports its (old, new) pair.
    item->AddPriority(5);
    item->AddPriority(-2);
    EXPECT_EQ(item->GetPriority(), 3);
    EXPECT_EQ(listener_.changes, (std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {5, 3}}));
    delete item;
}

TEST_F(DownloadItemTest, FillLinkListsWalksTheChainOfFirstChildren) {
    auto root = std::make_unique<LinkNodeC>(LinkKind::kAnchor, "http://h/root", false);
    root->AppendSibling(
        std::make_unique<LinkNodeC>(LinkKind::kImage, "http://h/sibling.jpg", false));
    auto frame = std::make_unique<LinkNodeC>(LinkKind::kFrame, "http://h/frame", false);
    frame->AddChild(
        std::make_unique<LinkNodeC>(LinkKind::kImageAnchor, "http://h/in-frame", false));
    auto offChain = std::make_unique<LinkNodeC>(LinkKind::kFrame, "http://h/second-frame", false);
    offChain->AddChild(
        std::make_unique<LinkNodeC>(LinkKind::kAnchor, "http://h/not-visited", false));
    frame->AppendSibling(std::move(offChain));
    frame->AppendSibling(
        std::make_unique<LinkNodeC>(static_cast<LinkKind>(9), "http://h/odd-kind", false));
    root->AddChild(std::move(frame));

    DownloadItemC* item = Make("http://h/root");
    // The walk visits root's siblings, then root's first child "frame" and its siblings, then
    // frame's first child. It therefore never visits "not-visited", the child of the second frame.
    item->FillLinkLists(root.get());
    auto texts = [item](LinkKind kind) {
        std::vector<std::string> out;
        item->GetLinks(kind).ForEach([&out](const UrlC& url) { out.push_back(url.GetText()); });
        return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts(LinkKind::kAnchor), (Texts{"http://h/root"}));
    EXPECT_EQ(texts(LinkKind::kImage), (Texts{"http://h/sibling.jpg"}));
    EXPECT_EQ(texts(LinkKind::kFrame), (Texts{"http://h/frame", "http://h/second-frame"}));
    EXPECT_EQ(texts(LinkKind::kImageAnchor), (Texts{"http://h/in-frame"}));
    // No link was a redirect, and kind 9 shows up in none of these five lists.
    EXPECT_EQ(texts(LinkKind::kRedirect), Texts{});
    delete item;
}

TEST_F(DownloadItemTest, BodyIsSavedOnlyForADoneItemAndKillEndsTheRequest) {
    test_support::ScratchDirC scratch;
    DownloadItemC* item = Make("http://h/x.jpg");
    auto* buffer = new DownloadBufferC(25600);
    buffer->Append("body", 4);
    item->SetBuffer(buffer);
    // The test gives up its own reference, and the item's hold keeps the body alive for the saves
    // below.
    buffer->Release();
    // Before the item is done, it shows no data file and refuses to save.
    EXPECT_EQ(item->GetDataFile(), "");
    EXPECT_FALSE(item->SaveAs(scratch.File("x.jpg")));
    item->SetState(ItemState::kDone);
    EXPECT_NE(item->GetDataFile(), "");
    EXPECT_TRUE(item->SaveAs(scratch.File("x.jpg")));
    EXPECT_EQ(test_support::ReadFile(scratch.File("x.jpg")), "body");

    // Kill fixes the skip reason at kKilled and asks the runner to end the request for the item's
    // URL.
    item->Kill();
    EXPECT_EQ(item->GetSkipReason(), SkipReason::kKilled);
    EXPECT_EQ(runner_->endedRequests, std::vector<std::string>{"http://h/x.jpg"});
    delete item;
}

}  // namespace

}  // namespace engine
