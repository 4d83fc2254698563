#include "engine/crawl/page_queue.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <queue>

#include "engine/util/address.h"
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
    if (family.members.empty()) {
        return;
    }
    GroupS& group = *family.group;
    const bool wasFirst = family.head == group.heads.begin();
    if (wasFirst) {
        groupOrder_.erase(group.first);
    }
    group.heads.erase(family.head);
    tails_.erase(family.tail);
    if (wasFirst && !group.heads.empty()) {
        group.first = groupOrder_.insert(*group.heads.begin()).first;
    }
}

void PageQueueC::Place(FamilyS& family) {
    if (family.members.empty()) {
        return;
    }
    GroupS& group = *family.group;
    family.head = group.heads.insert(Rank(family, family.members.begin())).first;
    family.tail = tails_.insert(Rank(family, std::prev(family.members.end()))).first;
    if (family.head == group.heads.begin()) {
        if (std::next(family.head) != group.heads.end()) {
            groupOrder_.erase(group.first);
        }
        group.first = groupOrder_.insert(*family.head).first;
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

PageQueueC::GroupS& PageQueueC::GroupOf(const DownloadItemC& item) {
    if (item.GetHost().empty()) {
        return hostless_;
    }
    auto [found, made] = groups_.try_emplace(item.GetServerKey());
    if (made) {
        found->second.serverKey = &found->first;
    }
    return found->second;
}

PageQueueC::PlaceS PageQueueC::Insert(DownloadItemC* item) {
    DownloadItemC* parent = item->GetParent();
    GroupS& group = GroupOf(*item);
    auto [found, made] = families_.try_emplace(FamilyKeyT{parent, &group});
    FamilyS& family = found->second;
    if (made) {
        family.parent = parent;
        family.group = &group;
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
std::optional<PageQueueC::RankS> PageQueueC::FindInGroup(const GroupS& group, AcceptFn accept) {
    // A merge of the families' orders: the best family heads not yet opened, and a heap of the
    // next item of each family opened.
    const HeadFirstS headFirst;
    const auto worse = [&headFirst](const RankS& a, const RankS& b) { return headFirst(b, a); };
    std::priority_queue<RankS, std::vector<RankS>, decltype(worse)> open(worse);
    auto next = group.heads.begin();
    for (;;) {
        if (next != group.heads.end() && (open.empty() || headFirst(*next, open.top()))) {
            open.push(*next++);
            continue;
        }
        if (open.empty()) {
            return std::nullopt;
        }
        const RankS rank = open.top();
        open.pop();
        if (accept(*rank.member->item)) {
            return rank;
        }
        if (const auto following = std::next(rank.member);
            following != rank.family->members.end()) {
            open.push(Rank(*rank.family, following));
        }
    }
}

template <typename OpenFn, typename AcceptFn>
std::optional<PageQueueC::RankS> PageQueueC::FindFirst(OpenFn open, AcceptFn accept) const {
    // No item of a group comes before the group's first item: the groups are taken in the order
    // of their first items until the best found comes before the next group.
    const HeadFirstS headFirst;
    std::optional<RankS> best;
    for (auto first = groupOrder_.begin();
         first != groupOrder_.end() && (!best || headFirst(*first, *best)); ++first) {
        const GroupS& group = *first->family->group;
        if (!open(group)) {
            continue;
        }
        const std::optional<RankS> found = FindInGroup(group, accept);
        if (found && (!best || headFirst(*found, *best))) {
            best = found;
        }
    }
    return best;
}

DownloadItemC* PageQueueC::PopNext(const HostBusyFn& isHostBusy) {
    std::optional<RankS> found = FindFirst(
        [&](const GroupS& group) {
            return group.serverKey != nullptr && !isHostBusy(*group.serverKey);
        },
        [](DownloadItemC& item) {
            return IsHttpAddressWithHost(item) && item.GetSkipReason() == SkipReason::kOk;
        });
    if (!found) {
        found = FindFirst(
            [&](const GroupS& group) {
                return group.serverKey == nullptr || !isHostBusy(*group.serverKey);
            },
            [](DownloadItemC&) { return true; });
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
        GroupS* group = family.group;
        families_.erase(FamilyKeyT{family.parent, group});
        if (group->heads.empty() && group != &hostless_) {
            groups_.erase(groups_.find(*group->serverKey));
        }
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

std::vector<PageQueueC::RankS> PageQueueC::AllInOrder() const {
    std::vector<RankS> ranks;
    ranks.reserve(byAddress_.size());
    for (const auto& [address, place] : byAddress_) {
        ranks.push_back(Rank(*place.family, place.member));
    }
    std::sort(ranks.begin(), ranks.end(), HeadFirstS());
    return ranks;
}

std::vector<DownloadItemC*> PageQueueC::GetOrder() const {
    std::vector<DownloadItemC*> items;
    items.reserve(byAddress_.size());
    for (const RankS& rank : AllInOrder()) {
        items.push_back(rank.member->item);
    }
    return items;
}

void PageQueueC::Dump() const {
    LogLine("-- PAGE QUEUE BEGIN --");
    for (const RankS& rank : AllInOrder()) {
        LogLine(" (%5d) %s", rank.priority, MakeLoggedAddress(rank.member->item->GetUrl()).c_str());
    }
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
    const auto [begin, end] = families_.equal_range(parent);
    if (begin == end) {
        return;
    }
    const uint64_t stamp = nextArrival_++;
    for (auto found = begin; found != end; ++found) {
        FamilyS& family = found->second;
        Unplace(family);
        family.offset = parent->GetChildrenOffset();
        family.shiftStamp = stamp;
        Place(family);
    }
}
