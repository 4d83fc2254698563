// The link buffer of a crawl: the items waiting to be fetched, highest priority first.
//
// Among equal priorities the item that arrived (or last changed priority) earlier comes first.
// The items are kept in families, one per parent: a family's order holds however the parent
// raises all its children at once (DownloadItemC::AddChildrenPriority), so that change moves the
// family as a whole, and a priority change of one item moves that item, each in logarithmic time.
// The buffer's order is the merge of its families' orders. The buffer does not own its items:
// each was retained by the crawler, and it listens to them so that a deleted item leaves it.
// Crawl thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/crawl/download_item.h"
#include "engine/crawl/item_set.h"

class PageQueueC final : public DownloadItemListenerI {
public:
    // Whether a server's connections are all busy; given the item's server key (MakeServerKey).
    using HostBusyFn = std::function<bool(const std::string& serverKey)>;

    PageQueueC() = default;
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

    int32_t GetCount() const { return items_.GetCount(); }
    // Queued items of the host; 0 for a host never seen.
    int32_t CountForHost(const std::string& host) const;
    // The queued items, for readers on other threads.
    ItemSetC& GetItems() { return items_; }
    // The queued items from the head.
    std::vector<DownloadItemC*> GetOrder() const;
    // Writes the buffer to the log, head first.
    void Dump() const;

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
    // A queued item in its family: its priority less the family's offset, and its arrival.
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
    struct FamilyS {
        DownloadItemC* parent = nullptr;  // the key of the family in families_
        int32_t offset = 0;               // the parent's children offset, as last seen
        uint64_t shiftStamp = 0;          // when the offset last changed
        MembersT members;
        std::set<RankS, HeadFirstS>::iterator head;  // in heads_, while there are members
        std::set<RankS, HeadFirstS>::iterator tail;  // in tails_
    };
    struct PlaceS {
        FamilyS* family;
        MembersT::iterator member;
    };

    static RankS Rank(FamilyS& family, MembersT::iterator member);
    PlaceS Insert(DownloadItemC* item);
    // The item's place, or none when it is not queued.
    std::optional<PlaceS> Find(DownloadItemC* item);
    void Take(PlaceS place);
    void Unplace(FamilyS& family);
    void Place(FamilyS& family);
    // The first item, from the head, that `accept` takes; none when it takes none.
    template <typename AcceptFn>
    std::optional<RankS> FindInOrder(AcceptFn accept) const;

    ItemSetC items_;
    std::map<std::string, PlaceS> byAddress_;
    std::map<std::string, int32_t> hostCounts_;
    std::map<DownloadItemC*, FamilyS> families_;  // by parent; none for items without one
    std::set<RankS, HeadFirstS> heads_;           // each family's first item
    std::set<RankS, HeadFirstS> tails_;           // each family's last item
    uint64_t nextArrival_ = 1;
};
