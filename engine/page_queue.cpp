/*
 * Keeps queued download items in a std::set ordered by priority and then by arrival number.
 * byAddress_ maps each URL to its set entry, and hostCounts_ counts entries per host. Push, Take
 * and the priority listener keep these and items_ in step: every removal goes through Take, and a
 * priority change reinserts the entry with a new arrival number. PopNext scans from the head
 * twice, first for wanted http items whose host is free, then for anything whose host is free.
 */
#include "engine/page_queue.h"

#include <strings.h>

#include <iterator>

#include "engine/log_file.h"

namespace {

bool IsHttpAddressWithHost(const DownloadItemC& item) {
    const char* address = item.GetUrl();
    const bool http =
        ::strncasecmp(address, "http://", 7) == 0 || ::strncasecmp(address, "https://", 8) == 0;
    return http && !item.GetHost().empty();
}

}  // namespace

PageQueueC::~PageQueueC() {
    for (const EntryS& entry : order_) {
        entry.item->RemoveListener(this);
    }
}

void PageQueueC::Push(DownloadItemC* item) {
    // Duplicates are detected by URL, not by item pointer.
    if (byAddress_.count(item->GetUrl()) != 0) {
        return;
    }
    items_.Add(item);
    byAddress_.emplace(item->GetUrl(), Insert(item));
    ++hostCounts_[item->GetHost()];
    item->AddListener(this);
}

PageQueueC::OrderT::iterator PageQueueC::Insert(DownloadItemC* item) {
    // Every insert draws a new arrival number, so no two keys in the set are equal and the insert
    // always succeeds.
    return order_.insert(EntryS{item->GetPriority(), nextArrival_++, item}).first;
}

PageQueueC::OrderT::iterator PageQueueC::Find(DownloadItemC* item) {
    auto found = byAddress_.find(item->GetUrl());
    // A different item with the same URL does not count as queued, so it cannot take out the other
    // item's entry.
    if (found == byAddress_.end() || found->second->item != item) {
        return order_.end();
    }
    return found->second;
}

DownloadItemC* PageQueueC::PopNext(const HostBusyFn& isHostBusy) {
    for (auto entry = order_.begin(); entry != order_.end(); ++entry) {
        DownloadItemC* item = entry->item;
        if (IsHttpAddressWithHost(*item) && !isHostBusy(item->GetServerKey()) &&
            item->GetSkipReason() == SkipReason::kOk) {
            Take(entry);
            return item;
        }
    }
    for (auto entry = order_.begin(); entry != order_.end(); ++entry) {
        DownloadItemC* item = entry->item;
        // The second pass ignores the scheme and the skip reason, and takes an item without a host
        // without asking isHostBusy.
        if (item->GetHost().empty() || !isHostBusy(item->GetServerKey())) {
            Take(entry);
            return item;
        }
    }
    return nullptr;
}

DownloadItemC* PageQueueC::PopLowest() {
    if (order_.empty()) {
        return nullptr;
    }
    auto last = std::prev(order_.end());
    DownloadItemC* item = last->item;
    Take(last);
    return item;
}

bool PageQueueC::Remove(DownloadItemC* item) {
    auto entry = Find(item);
    if (entry == order_.end()) {
        return false;
    }
    Take(entry);
    return true;
}

void PageQueueC::Take(OrderT::iterator entry) {
    DownloadItemC* item = entry->item;
    item->RemoveListener(this);
    byAddress_.erase(item->GetUrl());
    order_.erase(entry);
    items_.Remove(item);
    // A host's count can drop to 0, but its key stays in the map.
    --hostCounts_[item->GetHost()];
}

int32_t PageQueueC::CountForHost(const std::string& host) const {
    auto found = hostCounts_.find(host);
    return found == hostCounts_.end() ? 0 : found->second;
}

std::vector<DownloadItemC*> PageQueueC::GetOrder() const {
    std::vector<DownloadItemC*> items;
    items.reserve(order_.size());
    for (const EntryS& entry : order_) {
        items.push_back(entry.item);
    }
    return items;
}

void PageQueueC::Dump() const {
    LogLine("-- PAGE QUEUE BEGIN --");
    for (const EntryS& entry : order_) {
        LogLine(" (%5d) %s", entry.priority, entry.item->GetUrl());
    }
    LogLine("--- PAGE QUEUE END ---");
}

void PageQueueC::OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                                       int32_t newPriority) {
    if (oldPriority == newPriority) {
        return;
    }
    auto entry = Find(item);
    if (entry == order_.end()) {
        return;
    }
    // Erasing and reinserting puts the item behind the earlier entries of its new priority.
    // byAddress_ must be updated because the old iterator is no longer valid.
    order_.erase(entry);
    byAddress_[item->GetUrl()] = Insert(item);
}
