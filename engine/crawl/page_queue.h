// The link buffer of a crawl: the items waiting to be fetched, highest priority first.
//
// Among equal priorities the item that arrived (or last changed priority) earlier comes first.
// The items are kept in two classes: wanted files (an http address whose type is enabled) and
// the rest, so that looking for the next wanted file never walks the others, however many wait.
// Within a class the items are kept in bundles, one per parent, and within a bundle in families,
// one per server. A bundle's order holds however the parent raises all its children at once
// (DownloadItemC::AddChildrenPriority), so that change moves the bundle as a whole, whatever the
// number of servers its items are on; a priority change of one item moves that item. A tree over
// the bundles of a class keeps, at each node, the best items of nine distinct servers below it,
// so that taking the next item passes over up to eight busy servers at once, however many of
// their items wait and in however many bundles; with more busy servers ahead it looks further
// down only where every server kept is busy. Each change costs time logarithmic in the number of
// items and bundles. The buffer does not own its items: each was retained by the crawler, and it
// listens to them so that a deleted item leaves it. Crawl thread only: the first thread that uses
// the buffer, until it hands the buffer over (HandOver).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/crawl/download_item.h"
#include "engine/crawl/item_set.h"
#include "engine/crawl/top_servers_tree.h"
#include "platform/base/thread_checker.h"

namespace engine {

class PageQueueC final : public DownloadItemListenerI {
public:
    // Whether a server's connections are all busy; given the item's server key (MakeServerKey).
    using HostBusyFn = std::function<bool(const std::string& serverKey)>;

    PageQueueC() = default;
    // On the buffer's thread.
    ~PageQueueC() override;
    PageQueueC(const PageQueueC&) = delete;
    PageQueueC& operator=(const PageQueueC&) = delete;

    // Queues the item behind every item of greater or equal priority. Nothing when an item with
    // the same address is queued.
    void Push(DownloadItemC* item);
    // Takes out the item to fetch next: the first wanted file (an http address whose type is
    // enabled) whose host is not busy; failing that, the first item without a host or whose
    // host is not busy. None when every item waits for a busy host, or the buffer is empty.
    DownloadItemC* PopNext(const HostBusyFn& isHostBusy);
    // Takes out the item at the tail: the lowest priority, the latest among equals.
    DownloadItemC* PopLowest();
    // Takes the item out; false when it is not queued.
    bool Remove(DownloadItemC* item);
    // How many items PopNext has looked at so far: its work, which stays about one item per
    // call however many items wait behind a busy server or are not wanted files.
    int64_t GetItemsLookedAt() const {
        thread_.AssertCurrent();
        return itemsLookedAt_;
    }
    // How many places in the buffer's orders were worked out again after changes (a bundle's
    // place among the lowest items, a node of a class's tree): the work of the changes, which
    // does not grow with the number of servers a parent's children are on.
    int64_t GetPlacesWorkedOut() const {
        thread_.AssertCurrent();
        return placesWorkedOut_ + wanted_.tree.GetNodesWorkedOut() +
               other_.tree.GetNodesWorkedOut();
    }

    int32_t GetCount() const {
        thread_.AssertCurrent();
        return items_.GetCount();
    }
    // Queued items of the host; 0 for a host never seen.
    int32_t CountForHost(const std::string& host) const;
    // The queued items, as a list for the crawl's readers (CrawlerI::GetQueuedItems).
    ItemSetC& GetItems() {
        thread_.AssertCurrent();
        return items_;
    }
    // The queued items from the head.
    std::vector<DownloadItemC*> GetOrder() const;
    // Writes the buffer to the log, head first.
    void Dump() const;
    // The buffer's thread uses it no more: the next thread that uses it owns it from then on
    // (the crawler's run hands it to the thread that deletes the crawler).
    void HandOver();

    // The parent raised all its children's priorities (AddChildrenPriority): its queued
    // children move together.
    void OnChildrenPriorityChanged(DownloadItemC* parent);

    // DownloadItemListenerI
    void OnItemStateChanged(DownloadItemC*) override {}
    void OnItemProgress(DownloadItemC*) override {}
    void OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                               int32_t newPriority) override;
    void OnItemDestroyed(DownloadItemC* item) override { Remove(item); }
    void OnItemStalled(DownloadItemC*) override {}

private:
    // A queued item in its family: its priority less the bundle's offset, and its arrival.
    struct MemberS {
        int32_t key;
        uint64_t arrival;
        DownloadItemC* item;
    };
    struct MemberOrderS {
        bool operator()(const MemberS& a, const MemberS& b) const {
            return a.key != b.key ? a.key > b.key : a.arrival < b.arrival;
        }
    };
    using MembersT = std::set<MemberS, MemberOrderS>;
    struct FamilyS;
    // The families of one bundle by their first item, or by their last item.
    struct ByFirstS {
        bool operator()(const FamilyS* a, const FamilyS* b) const;
    };
    struct ByLastS {
        bool operator()(const FamilyS* a, const FamilyS* b) const;
    };
    struct BundleS;
    // The queued items of one bundle on one server, or those without a host.
    struct FamilyS {
        BundleS* bundle = nullptr;
        const std::string* serverKey = nullptr;  // its key in servers_; none for no host
        MembersT members;
    };
    struct ClassS;
    // The queued children of one parent in one class (the items without a parent form one
    // bundle too). Its families keep their order among themselves however the parent raises
    // its children.
    struct BundleS {
        ClassS* owner = nullptr;
        DownloadItemC* parent = nullptr;
        int32_t offset = 0;       // the parent's children offset, as last seen
        uint64_t shiftStamp = 0;  // when the offset last changed; alike in both classes
        std::map<const std::string*, FamilyS> families;  // by server key
        std::set<FamilyS*, ByFirstS> firsts;
        std::set<FamilyS*, ByLastS> lasts;
        int32_t slot = 0;  // its leaf in owner->tree
    };
    // What the tree of a class reads of its bundles: each family stands for its first item, on
    // its server; a family without a host stands for a server that is never busy.
    struct TreeTraitsS {
        using LeafT = const BundleS*;
        using EntryT = FamilyS*;
        using ServerT = const std::string*;
        // One more than the connections of a crawl by default, so that such a crawl never
        // searches below the root, even with one connection per server.
        static constexpr size_t kWidth = 9;
        static size_t Fill(const BundleS* bundle, FamilyS** out, size_t most);
        static bool Before(FamilyS* a, FamilyS* b);
        static const std::string* ServerOf(const FamilyS* family) { return family->serverKey; }
        template <typename OpenFn>
        static FamilyS* FirstOpen(const BundleS* bundle, OpenFn& open);
    };
    // Wanted files, or the other items.
    struct ClassS {
        std::map<const DownloadItemC*, BundleS> bundles;  // by parent, while they have items
        TopServersTreeC<TreeTraitsS> tree;
    };
    // An item's place in the buffer: its priority, then when it arrived or last changed, then
    // when it arrived.
    struct RankS {
        int32_t priority;
        uint64_t stamp;
        uint64_t arrival;
        FamilyS* family;
        MembersT::iterator member;
    };
    struct HeadFirstS {
        bool operator()(const RankS& a, const RankS& b) const {
            if (a.priority != b.priority) {
                return a.priority > b.priority;
            }
            return a.stamp != b.stamp ? a.stamp < b.stamp : a.arrival < b.arrival;
        }
    };
    // Bundles by their last item, the lowest last.
    struct ByLowestS {
        bool operator()(const BundleS* a, const BundleS* b) const;
    };
    struct PlaceS {
        FamilyS* family;
        MembersT::iterator member;
    };

    static RankS Rank(FamilyS& family, MembersT::iterator member);
    static RankS RankOfLast(const BundleS& bundle);
    // The parent's bundle in the class, made when missing: a bundle made for it takes the time
    // of its parent's last raise from the parent's bundle in the other class, or `shiftStamp`
    // when there is none.
    BundleS& BundleOf(ClassS& owner, DownloadItemC* parent, uint64_t shiftStamp)
        FM_REQUIRES(thread_);
    FamilyS& FamilyOf(BundleS& bundle, const DownloadItemC& item) FM_REQUIRES(thread_);
    // Puts the item into its family in `owner` with the given priority and arrival.
    PlaceS Insert(DownloadItemC* item, ClassS& owner, int32_t priority, uint64_t arrival,
                  uint64_t shiftStamp) FM_REQUIRES(thread_);
    // The item's place, or none when it is not queued.
    std::optional<PlaceS> Find(DownloadItemC* item) FM_REQUIRES(thread_);
    void Take(PlaceS place) FM_REQUIRES(thread_);
    // Takes the item out of its family, and the family and its bundle out when they empty.
    void Leave(PlaceS place) FM_REQUIRES(thread_);
    // Moves a queued item that was a wanted file into the other class, keeping its place in
    // the buffer's order.
    void Demote(const RankS& rank) FM_REQUIRES(thread_);
    // Before and after a change of the bundle's items or offset: its place among the lowest
    // items, and its leaf.
    void Unplace(BundleS& bundle) FM_REQUIRES(thread_);
    void Place(BundleS& bundle) FM_REQUIRES(thread_);
    // Before and after a change of the family's items: its places in its bundle.
    static void Detach(FamilyS& family);
    static void Attach(FamilyS& family);
    // Every queued item, head first.
    std::vector<RankS> AllInOrder() const FM_REQUIRES(thread_);

    // The crawl thread: the first that uses the buffer (the crawler makes it before that thread
    // runs the crawl), until it hands the buffer over.
    const platform::ThreadCheckerC thread_{platform::ThreadCheckerC::Binding::kFirstCheck};
    ItemSetC items_ FM_GUARDED_BY(thread_);
    std::map<std::string, PlaceS> byAddress_ FM_GUARDED_BY(thread_);
    std::map<std::string, int32_t> hostCounts_ FM_GUARDED_BY(thread_);
    // Server key -> families on it.
    std::map<std::string, int32_t> servers_ FM_GUARDED_BY(thread_);
    ClassS wanted_ FM_GUARDED_BY(thread_);
    ClassS other_ FM_GUARDED_BY(thread_);
    std::set<const BundleS*, ByLowestS> lowest_ FM_GUARDED_BY(thread_);
    uint64_t nextArrival_ FM_GUARDED_BY(thread_) = 1;
    int64_t itemsLookedAt_ FM_GUARDED_BY(thread_) = 0;
    int64_t placesWorkedOut_ FM_GUARDED_BY(thread_) = 0;
};

}  // namespace engine
