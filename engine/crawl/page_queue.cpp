#include "engine/crawl/page_queue.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <queue>

#include "engine/util/log_file.h"

namespace {

bool IsHttpAddressWithHost(const DownloadItemC& item) {
    const char* address = item.GetUrl();
    const bool http =
        ::strncasecmp(address, "http://", 7) == 0 || ::strncasecmp(address, "https://", 8) == 0;
    return http && !item.GetHost().empty();
}

}  // namespace

PageQueueC::~PageQueueC() {
    for (auto& [address, place] : byAddress_) {
        place.member->item->RemoveListener(this);
    }
}

PageQueueC::RankS PageQueueC::Rank(FamilyS& family, MembersT::iterator member) {
    return RankS{member->key + family.offset, std::max(family.shiftStamp, member->arrival),
                 member->arrival, &family, member};
}

void PageQueueC::Unplace(FamilyS& family) {
    if (!family.members.empty()) {
        heads_.erase(family.head);
        tails_.erase(family.tail);
    }
}

void PageQueueC::Place(FamilyS& family) {
    if (!family.members.empty()) {
        family.head = heads_.insert(Rank(family, family.members.begin())).first;
        family.tail = tails_.insert(Rank(family, std::prev(family.members.end()))).first;
    }
}

void PageQueueC::Push(DownloadItemC* item) {
    if (byAddress_.count(item->GetUrl()) != 0) {
        return;
    }
    items_.Add(item);
    byAddress_.emplace(item->GetUrl(), Insert(item));
    ++hostCounts_[item->GetHost()];
    item->AddListener(this);
}

PageQueueC::PlaceS PageQueueC::Insert(DownloadItemC* item) {
    DownloadItemC* parent = item->GetParent();
    auto [found, made] = families_.try_emplace(parent);
    FamilyS& family = found->second;
    if (made) {
        family.parent = parent;
        family.offset = parent != nullptr ? parent->GetChildrenOffset() : 0;
    }
    Unplace(family);
    const auto member =
        family.members.insert(MemberS{item->GetPriority() - family.offset, nextArrival_++, item})
            .first;
    Place(family);
    return PlaceS{&family, member};
}

std::optional<PageQueueC::PlaceS> PageQueueC::Find(DownloadItemC* item) {
    auto found = byAddress_.find(item->GetUrl());
    if (found == byAddress_.end() || found->second.member->item != item) {
        return std::nullopt;
    }
    return found->second;
}

template <typename AcceptFn>
std::optional<PageQueueC::RankS> PageQueueC::FindInOrder(AcceptFn accept) const {
    // A merge of the families' orders: the best family heads not yet opened, and a heap of the
    // next item of each family opened.
    const HeadFirstS headFirst;
    const auto worse = [&headFirst](const RankS& a, const RankS& b) { return headFirst(b, a); };
    std::priority_queue<RankS, std::vector<RankS>, decltype(worse)> open(worse);
    auto next = heads_.begin();
    for (;;) {
        if (next != heads_.end() && (open.empty() || headFirst(*next, open.top()))) {
            open.push(*next++);
            continue;
        }
        if (open.empty()) {
            return std::nullopt;
        }
        const RankS rank = open.top();
        open.pop();
        if (accept(*rank.member->item, rank.priority)) {
            return rank;
        }
        if (const auto following = std::next(rank.member);
            following != rank.family->members.end()) {
            open.push(Rank(*rank.family, following));
        }
    }
}

DownloadItemC* PageQueueC::PopNext(const HostBusyFn& isHostBusy) {
    std::optional<RankS> found = FindInOrder([&](DownloadItemC& item, int32_t) {
        return IsHttpAddressWithHost(item) && !isHostBusy(item.GetServerKey()) &&
               item.GetSkipReason() == SkipReason::kOk;
    });
    if (!found) {
        found = FindInOrder([&](DownloadItemC& item, int32_t) {
            return item.GetHost().empty() || !isHostBusy(item.GetServerKey());
        });
    }
    if (!found) {
        return nullptr;
    }
    DownloadItemC* item = found->member->item;
    Take(PlaceS{found->family, found->member});
    return item;
}

DownloadItemC* PageQueueC::PopLowest() {
    if (tails_.empty()) {
        return nullptr;
    }
    const RankS last = *std::prev(tails_.end());
    DownloadItemC* item = last.member->item;
    Take(PlaceS{last.family, last.member});
    return item;
}

bool PageQueueC::Remove(DownloadItemC* item) {
    const std::optional<PlaceS> place = Find(item);
    if (!place) {
        return false;
    }
    Take(*place);
    return true;
}

void PageQueueC::Take(PlaceS place) {
    DownloadItemC* item = place.member->item;
    item->RemoveListener(this);
    byAddress_.erase(item->GetUrl());
    FamilyS& family = *place.family;
    Unplace(family);
    family.members.erase(place.member);
    if (family.members.empty()) {
        families_.erase(family.parent);
    } else {
        Place(family);
    }
    items_.Remove(item);
    --hostCounts_[item->GetHost()];
}

int32_t PageQueueC::CountForHost(const std::string& host) const {
    auto found = hostCounts_.find(host);
    return found == hostCounts_.end() ? 0 : found->second;
}

std::vector<DownloadItemC*> PageQueueC::GetOrder() const {
    std::vector<DownloadItemC*> items;
    items.reserve(byAddress_.size());
    FindInOrder([&items](DownloadItemC& item, int32_t) {
        items.push_back(&item);
        return false;
    });
    return items;
}

void PageQueueC::Dump() const {
    LogLine("-- PAGE QUEUE BEGIN --");
    FindInOrder([](DownloadItemC& item, int32_t priority) {
        LogLine(" (%5d) %s", priority, item.GetUrl());
        return false;
    });
    LogLine("--- PAGE QUEUE END ---");
}

void PageQueueC::OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                                       int32_t newPriority) {
    if (oldPriority == newPriority) {
        return;
    }
    const std::optional<PlaceS> place = Find(item);
    if (!place) {
        return;
    }
    FamilyS& family = *place->family;
    Unplace(family);
    family.members.erase(place->member);
    const auto member =
        family.members.insert(MemberS{newPriority - family.offset, nextArrival_++, item}).first;
    Place(family);
    byAddress_[item->GetUrl()] = PlaceS{&family, member};
}

void PageQueueC::OnChildrenPriorityChanged(DownloadItemC* parent) {
    const auto found = families_.find(parent);
    if (found == families_.end()) {
        return;
    }
    FamilyS& family = found->second;
    Unplace(family);
    family.offset = parent->GetChildrenOffset();
    family.shiftStamp = nextArrival_++;
    Place(family);
}
