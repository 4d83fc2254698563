// The link buffer of a crawl: the items waiting to be fetched, highest priority first.
//
// Among equal priorities the item that arrived (or last changed priority) earlier comes first.
// The items are kept in two classes: wanted files (an http address whose type is enabled) and
// the rest, so that looking for the next wanted file never walks the others, however many wait.
// Within a class the items are kept in families, one per parent and server: a family's order
// holds however the parent raises all its children at once (DownloadItemC::AddChildrenPriority),
// so that change moves the family as a whole, and a priority change of one item moves that
// item, each in logarithmic time. A class's order is the merge of its families' orders; the
// families of one server form its group, so that taking the next item passes over a busy server
// at once, however many of its items wait. The buffer does not own its items:
// each was retained by the crawler, and it listens to them so that a deleted item leaves it.
// Crawl thread only.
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
    // How many items PopNext has looked at so far: its work, which stays about one item per
    // call however many items wait behind a busy server or are not wanted files.
    int64_t GetItemsLookedAt() const { return itemsLookedAt_; }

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
    using RanksT = std::set<RankS, HeadFirstS>;
    struct ClassS;
    // The queued items of one server in one class, or those without a host: the head of each of
    // their families. A busy server is passed over as a whole, never item by item.
    struct GroupS {
        const std::string* serverKey = nullptr;  // its key in owner->groups; none for no host
        ClassS* owner = nullptr;
        RanksT heads;
        RanksT::iterator first;  // in owner->order, while there are heads
    };
    // Wanted files, or the other items: each server's group, and each group's first item.
    struct ClassS {
        std::map<std::string, GroupS> groups;  // by server key, while they have items
        RanksT order;
    };
    // The queued children of one parent in one group.
    struct FamilyS {
        DownloadItemC* parent = nullptr;  // with group, the key of the family in families_
        GroupS* group = nullptr;
        int32_t offset = 0;       // the parent's children offset, as last seen
        uint64_t shiftStamp = 0;  // when the offset last changed; alike in all the parent's
        MembersT members;
        RanksT::iterator head;  // in group->heads, while there are members
        RanksT::iterator tail;  // in tails_
    };
    using FamilyKeyT = std::pair<const DownloadItemC*, const GroupS*>;
    // By parent, then group; a parent alone finds all its families.
    struct FamilyKeyOrderS {
        using is_transparent = void;
        bool operator()(const FamilyKeyT& a, const FamilyKeyT& b) const {
            if (a.first != b.first) {
                return std::less<>()(a.first, b.first);
            }
            return std::less<>()(a.second, b.second);
        }
        bool operator()(const FamilyKeyT& a, const DownloadItemC* b) const {
            return std::less<>()(a.first, b);
        }
        bool operator()(const DownloadItemC* a, const FamilyKeyT& b) const {
            return std::less<>()(a, b.first);
        }
    };
    struct PlaceS {
        FamilyS* family;
        MembersT::iterator member;
    };

    static RankS Rank(FamilyS& family, MembersT::iterator member);
    GroupS& GroupOf(const DownloadItemC& item, bool wanted);
    // Puts the item into its family in `group` with the given priority and arrival. A family
    // made for it takes the time of its parent's last raise from the parent's other families,
    // or `shiftStamp` when it has none.
    PlaceS Insert(DownloadItemC* item, GroupS& group, int32_t priority, uint64_t arrival,
                  uint64_t shiftStamp);
    // The item's place, or none when it is not queued.
    std::optional<PlaceS> Find(DownloadItemC* item);
    void Take(PlaceS place);
    // Takes the item out of its family, and the family and its group out when they empty.
    void Leave(PlaceS place);
    // Moves a queued item that was a wanted file into the other class, keeping its place in
    // the buffer's order.
    void Demote(const RankS& rank);
    void Unplace(FamilyS& family);
    void Place(FamilyS& family);
    // The first item of the class, from the head, whose group `open` takes; none when there
    // is none. Only the groups passed over are looked at before it.
    template <typename OpenFn>
    static std::optional<RankS> FindFirst(const ClassS& owner, OpenFn open);
    // Every queued item, head first.
    std::vector<RankS> AllInOrder() const;

    ItemSetC items_;
    std::map<std::string, PlaceS> byAddress_;
    std::map<std::string, int32_t> hostCounts_;
    ClassS wanted_;
    ClassS other_;
    GroupS hostless_{nullptr, &other_, {}, {}};
    std::map<FamilyKeyT, FamilyS, FamilyKeyOrderS> families_;  // none for items without parent
    RanksT tails_;                                             // each family's last item
    uint64_t nextArrival_ = 1;
    int64_t itemsLookedAt_ = 0;
};
