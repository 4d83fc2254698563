#include "engine/crawl/page_queue.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

#include "engine/util/address.h"
#include "engine/util/log_file.h"

namespace {

bool IsHttpAddressWithHost(const DownloadItemC& item) {
    const char* address = item.GetUrl();
    const bool http =
        ::strncasecmp(address, "http://", 7) == 0 || ::strncasecmp(address, "https://", 8) == 0;
    return http && !item.GetHost().empty();
}

// A file that the crawl wants, as far as can be told before it is fetched: an http address
// whose type is enabled.
bool IsWantedFile(DownloadItemC& item) {
    return IsHttpAddressWithHost(item) && item.GetSkipReason() == SkipReason::kOk;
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
        group.owner->order.erase(group.first);
    }
    group.heads.erase(family.head);
    tails_.erase(family.tail);
    if (wasFirst && !group.heads.empty()) {
        group.first = group.owner->order.insert(*group.heads.begin()).first;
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
            group.owner->order.erase(group.first);
        }
        group.first = group.owner->order.insert(*family.head).first;
    }
}

void PageQueueC::Push(DownloadItemC* item) {
    if (byAddress_.count(item->GetUrl()) != 0) {
        return;
    }
    items_.Add(item);
    byAddress_.emplace(item->GetUrl(), Insert(item, GroupOf(*item, IsWantedFile(*item)),
                                              item->GetPriority(), nextArrival_++, 0));
    ++hostCounts_[item->GetHost()];
    item->AddListener(this);
}

PageQueueC::GroupS& PageQueueC::GroupOf(const DownloadItemC& item, bool wanted) {
    if (item.GetHost().empty()) {
        return hostless_;
    }
    ClassS& owner = wanted ? wanted_ : other_;
    auto [found, made] = owner.groups.try_emplace(item.GetServerKey());
    if (made) {
        found->second.serverKey = &found->first;
        found->second.owner = &owner;
    }
    return found->second;
}

PageQueueC::PlaceS PageQueueC::Insert(DownloadItemC* item, GroupS& group, int32_t priority,
                                      uint64_t arrival, uint64_t shiftStamp) {
    DownloadItemC* parent = item->GetParent();
    const FamilyKeyT key{parent, &group};
    auto found = families_.find(key);
    if (found == families_.end()) {
        // The families of one parent share the time of its last raise, so that an item keeps
        // its place when it moves to another of them. (For items that come later it changes
        // nothing: they arrive after it.)
        if (const auto sibling = families_.find(parent); sibling != families_.end()) {
            shiftStamp = sibling->second.shiftStamp;
        }
        found = families_.try_emplace(key).first;
        FamilyS& family = found->second;
        family.parent = parent;
        family.group = &group;
        family.offset = parent != nullptr ? parent->GetChildrenOffset() : 0;
        family.shiftStamp = shiftStamp;
    }
    FamilyS& family = found->second;
    Unplace(family);
    const auto member =
        family.members.insert(MemberS{priority - family.offset, arrival, item}).first;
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

template <typename OpenFn>
std::optional<PageQueueC::RankS> PageQueueC::FindFirst(const ClassS& owner, OpenFn open) {
    // No item of a group comes before the group's first item, so the first group that is open
    // holds the item.
    for (const RankS& first : owner.order) {
        if (open(*first.family->group)) {
            return first;
        }
    }
    return std::nullopt;
}

DownloadItemC* PageQueueC::PopNext(const HostBusyFn& isHostBusy) {
    const auto open = [&isHostBusy](const GroupS& group) {
        return group.serverKey == nullptr || !isHostBusy(*group.serverKey);
    };
    std::optional<RankS> found;
    // A wanted file when one is on a free server. One that is no longer wanted (it was killed
    // while it waited) joins the other items, where it keeps its place.
    while ((found = FindFirst(wanted_, open))) {
        ++itemsLookedAt_;
        if (IsWantedFile(*found->member->item)) {
            break;
        }
        Demote(*found);
    }
    if (!found) {
        found = FindFirst(other_, open);
        if (!found) {
            return nullptr;
        }
        ++itemsLookedAt_;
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
    Leave(place);
    items_.Remove(item);
    --hostCounts_[item->GetHost()];
}

void PageQueueC::Leave(PlaceS place) {
    FamilyS& family = *place.family;
    Unplace(family);
    family.members.erase(place.member);
    if (!family.members.empty()) {
        Place(family);
        return;
    }
    GroupS* group = family.group;
    families_.erase(FamilyKeyT{family.parent, group});
    if (group->heads.empty() && group != &hostless_) {
        group->owner->groups.erase(group->owner->groups.find(*group->serverKey));
    }
}

void PageQueueC::Demote(const RankS& rank) {
    DownloadItemC* item = rank.member->item;
    const uint64_t arrival = rank.member->arrival;
    // Taken out first: its rank stays the same, and the list of the families' last items holds
    // each rank once.
    const uint64_t shiftStamp = rank.family->shiftStamp;
    Leave(PlaceS{rank.family, rank.member});
    byAddress_[item->GetUrl()] =
        Insert(item, GroupOf(*item, false), rank.priority, arrival, shiftStamp);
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
