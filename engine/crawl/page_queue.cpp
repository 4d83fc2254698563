/*
 * Keeps a crawl's waiting items in two classes, each holding bundles by parent and families by
 * server, plus an address index, host counts and the bundles ordered by their tail. Every change
 * takes a bundle and family out of the ordered sets (Unplace, Detach), edits the members or
 * offset, and puts them back (Attach, Place), so no comparator sees a changed key. PopNext asks
 * each class's tree for the best family on a free server and PopLowest reads the tail from
 * lowest_; both end in Take, which undoes the bookkeeping.
 */
#include "engine/crawl/page_queue.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

#include "engine/util/address.h"
#include "engine/util/log_file.h"

namespace engine {

namespace {

bool IsHttpAddressWithHost(const DownloadItemC& item) {
    const char* address = item.GetUrl();
    // Case-insensitive prefix test; 7 and 8 are the lengths of the two scheme strings.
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
    thread_.AssertCurrent();
    // Every queued item has an entry in byAddress_, so this removes each listener that Push added.
    for (auto& [address, place] : byAddress_) {
        place.member->item->RemoveListener(this);
    }
}

bool PageQueueC::ByFirstS::operator()(const FamilyS* a, const FamilyS* b) const {
    return MemberOrderS()(*a->members.begin(), *b->members.begin());
}

bool PageQueueC::ByLastS::operator()(const FamilyS* a, const FamilyS* b) const {
    return MemberOrderS()(*std::prev(a->members.end()), *std::prev(b->members.end()));
}

bool PageQueueC::ByLowestS::operator()(const BundleS* a, const BundleS* b) const {
    // Compares the full ranks of each bundle's tail item, so lowest_ ends with the bundle whose
    // last item comes latest in the buffer's order.
    return HeadFirstS()(RankOfLast(*a), RankOfLast(*b));
}

size_t PageQueueC::TreeTraitsS::Fill(const BundleS* bundle, FamilyS** out, size_t most) {
    size_t count = 0;
    for (auto first = bundle->firsts.begin(); first != bundle->firsts.end() && count < most;
         ++first) {
        // The families of one bundle have distinct server keys, so the first `most` entries of
        // firsts are the bundle's best heads on that many distinct servers, best first.
        out[count++] = *first;
    }
    return count;
}

bool PageQueueC::TreeTraitsS::Before(FamilyS* a, FamilyS* b) {
    return HeadFirstS()(Rank(*a, a->members.begin()), Rank(*b, b->members.begin()));
}

template <typename OpenFn>
PageQueueC::FamilyS* PageQueueC::TreeTraitsS::FirstOpen(const BundleS* bundle, OpenFn& open) {
    for (FamilyS* family : bundle->firsts) {
        if (open(family)) {
            return family;
        }
    }
    return nullptr;
}

PageQueueC::RankS PageQueueC::Rank(FamilyS& family, MembersT::iterator member) {
    const BundleS& bundle = *family.bundle;
    // The offset turns the stored key back into the current priority, and the stamp makes a raised
    // child count as arriving at the raise: key 3, offset 2, arrival 5 and shiftStamp 9 give
    // priority 5 and stamp 9, behind an equal item that arrived at 7. The offset and stamp are
    // shared within a bundle, so its members keep their arrival order.
    return RankS{member->key + bundle.offset, std::max(bundle.shiftStamp, member->arrival),
                 member->arrival, &family, member};
}

PageQueueC::RankS PageQueueC::RankOfLast(const BundleS& bundle) {
    FamilyS* family = *std::prev(bundle.lasts.end());
    return Rank(*family, std::prev(family->members.end()));
}

void PageQueueC::Unplace(BundleS& bundle) {
    // lowest_ orders bundles by their tail item, so a bundle with no attached family cannot be in
    // it.
    if (!bundle.lasts.empty()) {
        lowest_.erase(&bundle);
    }
}

void PageQueueC::Place(BundleS& bundle) {
    if (!bundle.lasts.empty()) {
        lowest_.insert(&bundle);
        ++placesWorkedOut_;
    }
    bundle.owner->tree.Update(bundle.slot);
}

void PageQueueC::Detach(FamilyS& family) {
    // Empty families stay out of firsts and lasts, whose comparators read the first and the last
    // member.
    if (!family.members.empty()) {
        family.bundle->firsts.erase(&family);
        family.bundle->lasts.erase(&family);
    }
}

void PageQueueC::Attach(FamilyS& family) {
    if (!family.members.empty()) {
        family.bundle->firsts.insert(&family);
        family.bundle->lasts.insert(&family);
    }
}

void PageQueueC::Push(DownloadItemC* item) {
    thread_.AssertCurrent();
    // An item whose address is already queued is dropped, even a different object.
    if (byAddress_.count(item->GetUrl()) != 0) {
        return;
    }
    items_.Add(item);
    byAddress_.emplace(item->GetUrl(), Insert(item, IsWantedFile(*item) ? wanted_ : other_,
                                              item->GetPriority(), nextArrival_++, 0));
    ++hostCounts_[item->GetHost()];
    item->AddListener(this);
}

PageQueueC::BundleS& PageQueueC::BundleOf(ClassS& owner, DownloadItemC* parent,
                                          uint64_t shiftStamp) {
    auto [found, made] = owner.bundles.try_emplace(parent);
    BundleS& bundle = found->second;
    if (made) {
        // The bundles of one parent share the time of its last raise, so that an item keeps
        // its place when it moves to the other class. (For items that come later it changes
        // nothing: they arrive after it.)
        const ClassS& sibling = &owner == &wanted_ ? other_ : wanted_;
        if (const auto other = sibling.bundles.find(parent); other != sibling.bundles.end()) {
            shiftStamp = other->second.shiftStamp;
        }
        bundle.owner = &owner;
        bundle.parent = parent;
        // Read here and again only in OnChildrenPriorityChanged; member keys are stored relative
        // to it.
        bundle.offset = parent != nullptr ? parent->GetChildrenOffset() : 0;
        bundle.shiftStamp = shiftStamp;
        bundle.slot = owner.tree.Add(&bundle);
    }
    return bundle;
}

PageQueueC::FamilyS& PageQueueC::FamilyOf(BundleS& bundle, const DownloadItemC& item) {
    const std::string* serverKey = nullptr;
    if (!item.GetHost().empty()) {
        // A std::map key stays at one address while its entry lives, so families can keep a
        // pointer to it.
        const auto server = servers_.try_emplace(item.GetServerKey(), 0).first;
        serverKey = &server->first;
    }
    auto [found, made] = bundle.families.try_emplace(serverKey);
    if (made) {
        found->second.bundle = &bundle;
        found->second.serverKey = serverKey;
        if (serverKey != nullptr) {
            // Counted once per family, not per item, so Leave drops the key when the server's last
            // family empties.
            ++servers_[*serverKey];
        }
    }
    return found->second;
}

PageQueueC::PlaceS PageQueueC::Insert(DownloadItemC* item, ClassS& owner, int32_t priority,
                                      uint64_t arrival, uint64_t shiftStamp) {
    BundleS& bundle = BundleOf(owner, item->GetParent(), shiftStamp);
    FamilyS& family = FamilyOf(bundle, *item);
    // Both come out before the member set changes: firsts, lasts and lowest_ order by members, and
    // an element whose order changed in place could no longer be found.
    Unplace(bundle);
    Detach(family);
    const auto member =
        family.members.insert(MemberS{priority - bundle.offset, arrival, item}).first;
    Attach(family);
    Place(bundle);
    return PlaceS{&family, member};
}

std::optional<PageQueueC::PlaceS> PageQueueC::Find(DownloadItemC* item) {
    auto found = byAddress_.find(item->GetUrl());
    // A different object with a queued address, which Push refused, counts as not queued.
    if (found == byAddress_.end() || found->second.member->item != item) {
        return std::nullopt;
    }
    return found->second;
}

DownloadItemC* PageQueueC::PopNext(const HostBusyFn& isHostBusy) {
    thread_.AssertCurrent();
    const auto open = [&isHostBusy](const FamilyS* family) {
        return family->serverKey == nullptr || !isHostBusy(*family->serverKey);
    };
    FamilyS* found = nullptr;
    // A wanted file when one is on a free server. One that is no longer wanted (it was killed
    // while it waited) joins the other items, where it keeps its place.
    while ((found = wanted_.tree.FindFirst(open)) != nullptr) {
        ++itemsLookedAt_;
        // The tree ranks by queue order only, so a head that stopped being a wanted file is found
        // here and demoted; each pass removes one item from wanted_, so the loop ends.
        if (IsWantedFile(*found->members.begin()->item)) {
            break;
        }
        Demote(Rank(*found, found->members.begin()));
    }
    if (found == nullptr) {
        found = other_.tree.FindFirst(open);
        if (found == nullptr) {
            return nullptr;
        }
        ++itemsLookedAt_;
    }
    DownloadItemC* item = found->members.begin()->item;
    Take(PlaceS{found, found->members.begin()});
    return item;
}

DownloadItemC* PageQueueC::PopLowest() {
    thread_.AssertCurrent();
    if (lowest_.empty()) {
        return nullptr;
    }
    // The last bundle in lowest_ holds the tail item; RankOfLast picks the family whose last
    // member comes latest.
    const RankS last = RankOfLast(**std::prev(lowest_.end()));
    DownloadItemC* item = last.member->item;
    Take(PlaceS{last.family, last.member});
    return item;
}

bool PageQueueC::Remove(DownloadItemC* item) {
    thread_.AssertCurrent();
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
    BundleS& bundle = *family.bundle;
    Unplace(bundle);
    Detach(family);
    family.members.erase(place.member);
    if (!family.members.empty()) {
        Attach(family);
    } else {
        // Copied before the erase destroys the family that holds it.
        const std::string* serverKey = family.serverKey;
        bundle.families.erase(serverKey);
        if (serverKey != nullptr) {
            const auto server = servers_.find(*serverKey);
            if (--server->second == 0) {
                servers_.erase(server);
            }
        }
    }
    if (!bundle.families.empty()) {
        Place(bundle);
        return;
    }
    ClassS& owner = *bundle.owner;
    // Copied so that erase does not get a key stored inside the bundle it destroys.
    const DownloadItemC* parent = bundle.parent;
    owner.tree.Remove(bundle.slot);
    owner.bundles.erase(parent);
}

void PageQueueC::Demote(const RankS& rank) {
    DownloadItemC* item = rank.member->item;
    // Read before Leave, which may erase the member, its family and the bundle.
    const uint64_t arrival = rank.member->arrival;
    const uint64_t shiftStamp = rank.family->bundle->shiftStamp;
    Leave(PlaceS{rank.family, rank.member});
    // The full priority, the same arrival and the old stamp give the same Rank in other_; the
    // stamp is passed because Leave may have erased the wanted bundle that BundleOf would copy it
    // from.
    byAddress_[item->GetUrl()] = Insert(item, other_, rank.priority, arrival, shiftStamp);
}

int32_t PageQueueC::CountForHost(const std::string& host) const {
    thread_.AssertCurrent();
    auto found = hostCounts_.find(host);
    return found == hostCounts_.end() ? 0 : found->second;
}

std::vector<PageQueueC::RankS> PageQueueC::AllInOrder() const {
    std::vector<RankS> ranks;
    ranks.reserve(byAddress_.size());
    for (const auto& [address, place] : byAddress_) {
        ranks.push_back(Rank(*place.family, place.member));
    }
    // Sorts every item, at a cost of n log n; used only for listing and logging.
    std::sort(ranks.begin(), ranks.end(), HeadFirstS());
    return ranks;
}

std::vector<DownloadItemC*> PageQueueC::GetOrder() const {
    thread_.AssertCurrent();
    std::vector<DownloadItemC*> items;
    items.reserve(byAddress_.size());
    for (const RankS& rank : AllInOrder()) {
        items.push_back(rank.member->item);
    }
    return items;
}

void PageQueueC::Dump() const {
    thread_.AssertCurrent();
    LogLine("-- PAGE QUEUE BEGIN --");
    for (const RankS& rank : AllInOrder()) {
        LogLine(" (%5d) %s", rank.priority, MakeLoggedAddress(rank.member->item->GetUrl()).c_str());
    }
    LogLine("--- PAGE QUEUE END ---");
}

void PageQueueC::OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                                       int32_t newPriority) {
    thread_.AssertCurrent();
    if (oldPriority == newPriority) {
        return;
    }
    const std::optional<PlaceS> place = Find(item);
    if (!place) {
        return;
    }
    FamilyS& family = *place->family;
    BundleS& bundle = *family.bundle;
    Unplace(bundle);
    Detach(family);
    family.members.erase(place->member);
    const auto member =
        family.members.insert(MemberS{newPriority - bundle.offset, nextArrival_++, item}).first;
    Attach(family);
    Place(bundle);
    byAddress_[item->GetUrl()] = PlaceS{&family, member};
}

void PageQueueC::HandOver() {
    thread_.AssertCurrent();
    thread_.HandOver();
}

void PageQueueC::OnChildrenPriorityChanged(DownloadItemC* parent) {
    thread_.AssertCurrent();
    BundleS* bundles[2] = {};
    size_t count = 0;
    for (ClassS* owner : {&wanted_, &other_}) {
        if (const auto found = owner->bundles.find(parent); found != owner->bundles.end()) {
            bundles[count++] = &found->second;
        }
    }
    if (count == 0) {
        return;
    }
    // Every child moves by the same amount, so each bundle keeps its own order and only its
    // place among the others changes.
    const uint64_t stamp = nextArrival_++;
    for (size_t i = 0; i < count; ++i) {
        // Unplaced before the offset changes because ByLowestS reads the offset through Rank;
        // families need no detaching, since their order uses keys alone.
        Unplace(*bundles[i]);
        bundles[i]->offset = parent->GetChildrenOffset();
        bundles[i]->shiftStamp = stamp;
        Place(*bundles[i]);
    }
}

}  // namespace engine
