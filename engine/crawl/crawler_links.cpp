// The crawler's links: the link filter and start priority of new items, admission to the link
// buffer, and the scores that raise the priority around wanted pages.
#include <strings.h>

#include <algorithm>
#include <iterator>

#include "engine/crawl/crawler.h"
#include "engine/util/address.h"
#include "engine/util/file_extension.h"

namespace engine {

namespace {

// Known file types that are never followed unless they are enabled.
constexpr const char* kKnownFileTypes[] = {
    "jpg", "jpeg", "avi", "mpg", "mpeg", "mov", "pdf", "wav", "mp3",
    "rm",  "ram",  "exe", "gif", "png",  "zip", "doc", "bmp",
};

// Start priority of a link to a file type that the options enable; a known type that is not
// enabled is refused instead, and any other link starts from 0.
constexpr int32_t kEnabledTypeBase = 32;
// Added to a link found through an image anchor, after the filter has set the rest of its start
// priority.
constexpr int32_t kImageAnchorBonus = 2;
// ScorePage's score for an item whose content class is enabled and whose size is at least the
// smallest wanted size.
constexpr int32_t kWantedFileScore = 8;
// Added to that score when the priority patterns match the page's plain text or its source.
constexpr int32_t kPriorityPatternScore = 4;
// Below this many counted items, a host's ratio is raised to at least 1; from this count on, a
// ratio of 0 stands.
constexpr int32_t kRatioRuleCountLimit = 10;
// Pictures, frames and redirects cost no depth, so a server that answers each of them with a
// new one could lead the crawl on for ever; a longer chain of them than this counts as too deep.
constexpr int32_t kMostSameDepthChain = 20;

// Compares without regard to case, so "JPG" matches; a null extension is never a known type.
bool IsKnownFileType(const char* extension) {
    return extension != nullptr &&
           std::any_of(
               std::begin(kKnownFileTypes), std::end(kKnownFileTypes),
               [extension](const char* known) { return ::strcasecmp(known, extension) == 0; });
}

// The host ratio of a host's counters: total / count, at least 1 while the count is below 10.
int32_t HostRatio(int32_t count, int32_t total) {
    // Integer division: 4 items totalling 2 give 0, which is raised to 1 since 4 < 10; 12 items
    // totalling 6 give 0, which stays 0; with no items the total itself is the ratio.
    const int32_t ratio = count > 0 ? total / count : total;
    return ratio < 1 && count < kRatioRuleCountLimit ? 1 : ratio;
}

}  // namespace

// Makes an item without the host check and link filter of CreateChild; only the image-anchor bonus
// and the crawler's listening are added.
DownloadItemC* CrawlerC::CreatePageItem(const std::string& address, DownloadItemC* parent,
                                        LinkKind kind) {
    auto* item = new DownloadItemC(this, address, parent, kind);
    if (kind == LinkKind::kImageAnchor) {
        item->AddPriority(kImageAnchorBonus);
    }
    item->AddListener(this);
    return item;
}

DownloadItemC* CrawlerC::CreateChild(const std::string& address, DownloadItemC* parent,
                                     LinkKind kind) {
    // An address without a host yields no item at all, not even a skipped one.
    if (UrlC(address).GetHost() == nullptr) {
        return nullptr;
    }
    auto* item = new DownloadItemC(this, address, parent, kind);
    const SkipReason reason = FilterLink(item);
    if (reason != SkipReason::kOk) {
        item->SetSkipReason(reason);
        NotifyObservers([item](CrawlObserverI& observer) { observer.OnItemSkipped(item); });
        // Observers see the skipped item with its reason before it is deleted; deleting it also
        // takes it out of its parent's children.
        delete item;
        return nullptr;
    }
    // The bonus comes after the filter: an enabled picture type under a parent of priority 10, on
    // a host with ratio 5, starts at 32 + 5 + 5 + 2 = 44.
    if (kind == LinkKind::kImageAnchor) {
        item->AddPriority(kImageAnchorBonus);
    }
    // Listening starts only now, so the priority changes made so far are not reported to the
    // crawler.
    item->AddListener(this);
    return item;
}

// The checks run in order (disabled file type, ignored pattern, required pattern), and the first
// that fails gives the reason while the item's priority is still untouched.
SkipReason CrawlerC::FilterLink(DownloadItemC* item) {
    const UrlC url(item->GetUrl());
    const char* extension = GetFileExtension(url.GetPath());
    const bool enabled = options_.enabledTypes.ContainsExtension(extension);
    if (!enabled && options_.disabledTypes.ContainsExtension(extension)) {
        return SkipReason::kFileTypeDisabled;
    }
    if (options_.ignoredPatterns.MatchesAny(item->GetUrl(), false)) {
        return SkipReason::kIllegalPattern;
    }
    if (!options_.requiredPatterns.MatchesAny(item->GetUrl(), true)) {
        return SkipReason::kRequiredPatternMissing;
    }
    DownloadItemC* parent = item->GetParent();
    // A redirect takes the parent's whole priority and skips the type base, the known-type refusal
    // and the host ratio.
    if (item->GetKind() == LinkKind::kRedirect) {
        if (parent != nullptr) {
            item->AddPriority(parent->GetPriority());
        }
        return SkipReason::kOk;
    }
    // An enabled type wins even over a known type; a known type that is neither enabled nor in the
    // disabled list is refused here.
    const int32_t base = enabled ? kEnabledTypeBase : IsKnownFileType(extension) ? -1 : 0;
    if (base < 0) {
        return SkipReason::kFileTypeDisabled;
    }
    item->AddPriority(base);
    if (parent != nullptr) {
        // Half the parent's priority, rounded toward zero: a parent at 7 passes on 3.
        item->AddPriority(parent->GetPriority() / 2);
    }
    int32_t count = 0;
    int32_t total = 0;
    // Without a runner or counters for the host, a link that would start at 0 is given 1 instead.
    if (runner_ && runner_->GetHostCounters(item->GetHost(), &count, &total)) {
        item->AddPriority(HostRatio(count, total));
    } else if (item->GetPriority() == 0) {
        item->AddPriority(1);
    }
    return SkipReason::kOk;
}

// Every observer is asked first and may set a reason to refuse; only with kOk left is the item
// offered to the buffer. On false the caller still owns the item.
bool CrawlerC::Enqueue(DownloadItemC* item) {
    itemThread_.AssertCurrent();
    SkipReason reason = SkipReason::kOk;
    NotifyObservers(
        [item, &reason](CrawlObserverI& observer) { observer.OnQueryItem(item, &reason); });
    if (reason == SkipReason::kOk) {
        reason = Admit(item);
    }
    if (reason == SkipReason::kOk) {
        NotifyObservers([item](CrawlObserverI& observer) { observer.OnItemBuffered(item); });
        return true;
    }
    item->SetSkipReason(reason);
    NotifyObservers([item](CrawlObserverI& observer) { observer.OnItemSkipped(item); });
    return false;
}

SkipReason CrawlerC::Admit(DownloadItemC* item) {
    // Depth counts down from the start page, so 0 or less means no levels are left; the chain
    // limit catches endless runs of same-depth links.
    if (item->GetDepth() <= 0 || item->GetSameDepthChain() > kMostSameDepthChain) {
        return SkipReason::kMaxDepthExceeded;
    }
    // Redirects may leave the allowed hosts even when the crawl keeps to one server.
    if (options_.sameServerOnly && item->GetKind() != LinkKind::kRedirect &&
        !allowedHosts_.Contains(item->GetHost())) {
        return SkipReason::kServerDisabled;
    }
    // At least 1 so that the percentage below never divides by zero; the count is widened to 64
    // bits before it is multiplied by 100.
    const int32_t bufferSize = std::max<int32_t>(bufferSize_, 1);
    // The share counts the host's items already queued, not this one: with a buffer of 200 holding
    // 50 of them, it is 25 percent.
    if (int64_t{queue_.CountForHost(item->GetHost())} * 100 / bufferSize > kServerRatioLimit) {
        return SkipReason::kServerRatioExceeded;
    }
    if (queue_.GetCount() >= bufferSize) {
        DownloadItemC* lowest = queue_.PopLowest();
        // Only a strictly higher lowest priority keeps its place; on a tie the new item takes it.
        if (lowest->GetPriority() > item->GetPriority()) {
            queue_.Push(lowest);
            return SkipReason::kBufferFull;
        }
        // Retained first: dropping the lowest item may let go of a page that both share.
        item->Retain();
        lowest->SetSkipReason(SkipReason::kBufferFull);
        Drop(lowest);
    } else {
        item->Retain();
    }
    queue_.Push(item);
    // Only admitted addresses are remembered, so a refused one may be offered again by a later
    // link.
    seenAddresses_.Add(item->GetUrl());
    return SkipReason::kOk;
}

void CrawlerC::AddLink(const std::string& address, DownloadItemC* parent, LinkKind kind) {
    itemThread_.AssertCurrent();
    // A seen address is ignored before any item is made, so no observer hears of it.
    if (seenAddresses_.Contains(address)) {
        return;
    }
    DownloadItemC* item = CreateChild(address, parent, kind);
    // Enqueue leaves a refused item to its caller; CreateChild has already deleted the filtered
    // ones.
    if (item != nullptr && !Enqueue(item)) {
        delete item;
    }
}

// The texts are taken, so a second call for the same item finds neither and can earn only the file
// score.
void CrawlerC::ScorePage(DownloadItemC* item) {
    int32_t score = 0;
    if (options_.enabledTypes.ContainsKind(static_cast<int32_t>(item->GetContentClass())) &&
        item->GetSize() >= options_.minFileSize) {
        score = kWantedFileScore;
    }
    const std::optional<std::string> pageText = item->TakePageText();
    const std::optional<std::string> plainText = item->TakePagePlainText();
    if ((plainText && options_.priorityPatterns.MatchesAny(*plainText, false)) ||
        (pageText && options_.priorityPatterns.MatchesAny(*pageText, false))) {
        score += kPriorityPatternScore;
    }
    // The host's score is recorded even when it is 0.
    if (runner_) {
        runner_->AddHostScore(item->GetHost(), score);
    }
    Spread(item, score);
}

// Each step halves the score, so the recursion ends: 8 gives the item 8, its parent 4 and the
// grandparent 2, plus the halves that go to their children; `times` multiplies every raise.
void CrawlerC::Spread(DownloadItemC* item, int32_t score, int32_t times) {
    if (score <= 0) {
        return;
    }
    item->AddPriority(score * times);
    // Half of 1 is 0, which would spread nothing.
    if (score == 1) {
        return;
    }
    if (DownloadItemC* parent = item->GetParent()) {
        Spread(parent, score / 2, times);
    }
    SpreadToChildren(item, score / 2, times);
}

void CrawlerC::SpreadToChildren(DownloadItemC* item, int32_t score, int32_t times) {
    const int32_t children = item->GetChildren().GetCount();
    if (score <= 0 || children == 0) {
        return;
    }
    // Each child gets the score, through one offset for all of them, and is told so at once.
    const int32_t raise = score * times;
    item->AddChildrenPriority(raise);
    // The link buffer is told so that it can reorder the children, whose own listeners hear
    // nothing.
    queue_.OnChildrenPriorityChanged(item);
    NotifyObservers([item, raise](CrawlObserverI& observer) {
        observer.OnChildrenPriorityChanged(item, raise);
    });
    if (score == 1) {
        return;
    }
    // Each child spreads half of it back to this item, and down to its own children.
    Spread(item, score / 2, times * children);
    // Children with children of their own pass half again to theirs; the loop runs over a copy, so
    // a change to the set during the recursion cannot disturb it.
    for (DownloadItemC* child : std::vector<DownloadItemC*>(item->GetParentChildren().begin(),
                                                            item->GetParentChildren().end())) {
        SpreadToChildren(child, score / 2, times);
    }
}

void CrawlerC::Drop(DownloadItemC* item) {
    // Observers are told before Release, which may delete the item.
    NotifyObservers([item](CrawlObserverI& observer) { observer.OnItemDropped(item); });
    item->Release();
}

void CrawlerC::RemoveQueued(DownloadItemC* item) {
    // Only an item that the buffer still held is dropped; any other is left as it is.
    if (queue_.Remove(item)) {
        Drop(item);
    }
}

}  // namespace engine
