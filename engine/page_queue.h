// The link buffer of a crawl: the items waiting to be fetched, highest priority first.
//
// Among equal priorities the item that arrived (or last changed priority) earlier comes first.
// A priority change moves the item at once, in logarithmic time, so that spreading a page's
// score over a large buffer stays cheap. The buffer does not own its items: each was retained
// by the crawler, and it listens to them so that a deleted item leaves it. Crawl thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/download_item.h"
#include "engine/item_set.h"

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

    // DownloadItemListenerI
    void OnItemStateChanged(DownloadItemC*) override {}
    void OnItemProgress(DownloadItemC*) override {}
    void OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                               int32_t newPriority) override;
    void OnItemDestroyed(DownloadItemC* item) override { Remove(item); }
    void OnItemStalled(DownloadItemC*) override {}

private:
    struct EntryS {
        int32_t priority;
        uint64_t arrival;  // ties among equal priorities: earlier first
        DownloadItemC* item;
    };
    struct HeadFirstS {
        bool operator()(const EntryS& a, const EntryS& b) const {
            return a.priority != b.priority ? a.priority > b.priority : a.arrival < b.arrival;
        }
    };
    using OrderT = std::set<EntryS, HeadFirstS>;

    OrderT::iterator Insert(DownloadItemC* item);
    // The item's entry, or the end when the item is not queued.
    OrderT::iterator Find(DownloadItemC* item);
    void Take(OrderT::iterator entry);

    ItemSetC items_;
    std::map<std::string, OrderT::iterator> byAddress_;
    std::map<std::string, int32_t> hostCounts_;
    OrderT order_;
    uint64_t nextArrival_ = 0;
};
