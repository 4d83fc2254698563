/*
 * Carries an item through its life in the crawl: the constructor files it among its parent's
 * children with a depth and a count of same-depth links, and the destructor undoes that and gives
 * back its holds. Priority is the item's own value plus what its parent has added for all children
 * since the item joined, so raising every child costs one addition. Retain puts holds on the
 * parent and grandparent, and a dropped hold that leaves a count of 0 deletes the item. While
 * SetState is telling listeners, that deletion waits, and SetState finishes it once the item is
 * done or failed. GetSkipReason is the item filter: it judges type, size and picture size and
 * stores a final verdict.
 */
#include "engine/crawl/download_item.h"

#include <strings.h>

#include <atomic>
#include <utility>

#include "engine/crawl/crawler.h"
#include "engine/http/download_buffer.h"
#include "engine/pages/link_node.h"
#include "engine/util/address.h"
#include "engine/util/file_extension.h"

namespace engine {

namespace {

// Shared by every crawl in the process; ids start at 1, so the 0 of GetParentId never names an
// item.
std::atomic<int32_t> nextItemId{1};

bool IsHttpAddress(const std::string& address) {
    return ::strncasecmp(address.c_str(), "http://", 7) == 0 ||
           ::strncasecmp(address.c_str(), "https://", 8) == 0;
}

int32_t DepthBelow(const DownloadItemC& parent, LinkKind kind) {
    // Depth counts down: under a parent at 3, an anchor or image anchor child gets 2, while a
    // child of any other kind keeps 3.
    const bool deeper = kind == LinkKind::kAnchor || kind == LinkKind::kImageAnchor;
    return deeper ? parent.GetDepth() - 1 : parent.GetDepth();
}

}  // namespace

DownloadItemC::DownloadItemC(CrawlerC* crawler, const std::string& address, DownloadItemC* parent,
                             LinkKind kind)
    : thread_(crawler->GetItemThread()),
      crawler_(crawler),
      id_(nextItemId++),
      address_(address),
      requestTimeoutMs_(crawler->GetRequestTimeout()),
      kind_(kind) {
    const UrlC url(address);
    // Host and server key stay empty for an address without a host.
    if (url.GetHost() != nullptr) {
        host_ = url.GetHost();
        serverKey_ = MakeServerKey(address);
    }
    if (parent != nullptr) {
        thread_.AssertCurrent();  // it joins the parent's children
        parent_ = parent;
        // Recording the parent's offset now gives the child no share of raises made before it
        // joined.
        joinOffset_ = parent->childOffset_;
        parent->children_.Add(this);
        if (parent->parent_ != nullptr) {
            // The parent now has a child, so it belongs among the grandparent's children with
            // children; the set ignores repeats.
            parent->parent_->parentChildren_.insert(parent);
        }
        depth_ = DepthBelow(*parent, kind);
        // A parent with chain 2 gives a same-depth child 3; an anchor child starts again at 0.
        sameDepthChain_ = depth_ == parent->depth_ ? parent->sameDepthChain_ + 1 : 0;
    }
}

DownloadItemC::~DownloadItemC() {
    // Listeners are told over a copy, skipping any that an earlier one removed during the loop.
    for (DownloadItemListenerI* listener : std::set<DownloadItemListenerI*>(listeners_)) {
        if (listeners_.count(listener) != 0) {
            listener->OnItemDestroyed(this);
        }
    }
    for (DownloadItemC* child : children_.GetItems()) {
        // The child keeps the priority that its parent's offset gave it.
        child->priority_ = child->GetPriority();
        child->joinOffset_ = 0;
        // Children are not deleted; they go on without a parent.
        child->parent_ = nullptr;
    }
    if (parent_ != nullptr) {
        parent_->children_.Remove(this);
        parent_->parentChildren_.erase(this);
        // A parent left childless is no longer one of the grandparent's children with children.
        if (parent_->children_.GetCount() == 0 && parent_->parent_ != nullptr) {
            parent_->parent_->parentChildren_.erase(parent_);
        }
    }
    if (buffer_ != nullptr) {
        buffer_->Release();
    }
    // Holds go last, after the item has left its parent, since dropping them may delete the
    // parent.
    if (retainedUntilDeleted_) {
        thread_.AssertCurrent();
        DropParentHolds();
    }
}

const char* DownloadItemC::GetReferer() const {
    thread_.AssertCurrent();
    return parent_ == nullptr ? nullptr : parent_->GetUrl();
}

bool DownloadItemC::SaveAs(const std::string& path) {
    thread_.AssertCurrent();
    // Only a done item with a kept body can be saved; the crawler supplies the buffer's policy.
    if (state_ != ItemState::kDone || buffer_ == nullptr) {
        return false;
    }
    return buffer_->SaveAs(path, crawler_->GetBrokerPolicy());
}

std::string DownloadItemC::GetDataFile() {
    thread_.AssertCurrent();
    if (state_ != ItemState::kDone || buffer_ == nullptr) {
        return {};
    }
    return buffer_->GetFilePath();
}

SkipReason DownloadItemC::GetSkipReason() {
    thread_.AssertCurrent();
    // A reason once stored is final, whatever the state does later.
    if (skipReason_ != SkipReason::kOk) {
        return skipReason_;
    }
    if (state_ == ItemState::kFailed) {
        return SetSkipReason(SkipReason::kDownloadError);
    }
    const bool done = state_ == ItemState::kDone;
    const FileTypeFilterC& enabled = crawler_->GetEnabledTypes();
    // A done item with a known content class is judged by its class; all others by the extension
    // of an http or https address, and any other address counts as a disabled type.
    if (done && contentClass_ != ContentClass::kOther) {
        if (!enabled.ContainsKind(static_cast<int32_t>(contentClass_))) {
            return SetSkipReason(SkipReason::kFileTypeDisabled);
        }
    } else {
        const char* extension =
            IsHttpAddress(address_) ? GetFileExtension(address_.c_str()) : nullptr;
        if (extension == nullptr || !enabled.ContainsExtension(extension)) {
            // An item not yet done is refused without storing the reason, so it may still pass
            // once its content class is known.
            return done ? SetSkipReason(SkipReason::kFileTypeDisabled)
                        : SkipReason::kFileTypeDisabled;
        }
    }
    if (!done) {
        // Sizes and picture dimensions are checked only once the item is done, so an unfinished
        // item that passes the type check is kOk.
        return SkipReason::kOk;
    }
    const int64_t minSize = crawler_->GetMinFileSize();
    const int64_t maxSize = crawler_->GetMaxFileSize();
    // A bound of 0 means none; a minimum of 1000 refuses a 999-byte item.
    if (minSize > 0 && size_ < minSize) {
        return SetSkipReason(SkipReason::kFileTooSmall);
    }
    if (maxSize > 0 && size_ > maxSize) {
        return SetSkipReason(SkipReason::kFileTooLarge);
    }
    const int32_t minWidth = crawler_->GetMinPictureWidth();
    const int32_t minHeight = crawler_->GetMinPictureHeight();
    // Only known dimensions are checked, and a zero minimum means no limit in that direction.
    if ((pictureWidth_ > 0 && minWidth != 0 && pictureWidth_ < minWidth) ||
        (pictureHeight_ > 0 && minHeight != 0 && pictureHeight_ < minHeight)) {
        return SetSkipReason(SkipReason::kPictureTooSmall);
    }
    return SkipReason::kOk;
}

void DownloadItemC::Kill() {
    thread_.AssertCurrent();
    // The request ends first, and then killed is stored as the item's final reason.
    crawler_->EndItemRequest(this);
    SetSkipReason(SkipReason::kKilled);
}

void DownloadItemC::RemoveFromQueue() {
    thread_.AssertCurrent();
    // May delete the item, if the buffer held it and nothing else does.
    crawler_->RemoveQueued(this);
}

const char* DownloadItemC::GetSuggestedName() const {
    thread_.AssertCurrent();
    return suggestedName_.empty() ? nullptr : suggestedName_.c_str();
}

const UrlListC& DownloadItemC::GetLinks(LinkKind kind) const {
    thread_.AssertCurrent();
    // One shared empty list, so the returned reference stays valid for any caller.
    static const UrlListC kNoLinks;
    const auto index = static_cast<int32_t>(kind);
    if (index < 0 || index >= kLinkKindCount || !links_[index]) {
        return kNoLinks;
    }
    return *links_[index];
}

template <typename NotifyFn>
void DownloadItemC::NotifyListeners(NotifyFn notify) {
    // A listener may stop listening, or make another listener stop, while it is told.
    for (DownloadItemListenerI* listener : std::set<DownloadItemListenerI*>(listeners_)) {
        if (listeners_.count(listener) != 0) {
            notify(listener);
        }
    }
}

void DownloadItemC::SetState(ItemState state) {
    thread_.AssertCurrent();
    state_ = state;
    // Counted rather than flagged, since a listener may call SetState again; only the outermost
    // call may delete.
    ++notifying_;
    NotifyListeners(
        [this](DownloadItemListenerI* listener) { listener->OnItemStateChanged(this); });
    --notifying_;
    // An item whose last hold went meanwhile goes once it is done or failed: before that its
    // request still runs.
    const bool final = state_ == ItemState::kDone || state_ == ItemState::kFailed;
    if (notifying_ == 0 && deletePending_ && final) {
        // Cleared first; DeleteIfUnheld checks the hold count again, so an item held again
        // meanwhile survives.
        deletePending_ = false;
        DeleteIfUnheld();
    }
}

int32_t DownloadItemC::GetPriority() const {
    thread_.AssertCurrent();
    // Own 5, joined at a parent offset of 10 that is now 16: 5 + 16 - 10 = 11.
    return parent_ == nullptr ? priority_ : priority_ + parent_->GetChildrenOffset() - joinOffset_;
}

void DownloadItemC::AddPriority(int32_t delta) {
    thread_.AssertCurrent();
    // The old value includes the parent's offset, as listeners see it.
    const int32_t old = GetPriority();
    priority_ += delta;
    NotifyListeners([this, old](DownloadItemListenerI* listener) {
        listener->OnItemPriorityChanged(this, old, GetPriority());
    });
}

void DownloadItemC::Retain() {
    thread_.AssertCurrent();
    // An item without a parent holds nothing, and Retain never holds the item itself.
    if (parent_ != nullptr) {
        parent_->AddHold();
        if (DownloadItemC* grandparent = parent_->GetParent()) {
            grandparent->AddHold();
        }
    }
}

void DownloadItemC::Release() {
    thread_.AssertCurrent();
    // The item is deleted only if no child or grandchild holds it; otherwise the last DropHold
    // deletes it.
    DropParentHolds();
    DeleteIfUnheld();
}

void DownloadItemC::RetainUntilDeleted() {
    thread_.AssertCurrent();
    Retain();
    // Flagged so that the destructor gives up these holds.
    retainedUntilDeleted_ = true;
}

void DownloadItemC::DropParentHolds() {
    // Both pointers are read before either hold goes, since a drop may delete an item.
    DownloadItemC* parent = parent_;
    DownloadItemC* grandparent = parent == nullptr ? nullptr : parent->GetParent();
    if (grandparent != nullptr) {
        grandparent->DropHold();
    }
    // Deleting the grandparent leaves the parent whole: items never delete their children.
    if (parent != nullptr) {
        parent->DropHold();
    }
}

void DownloadItemC::AddHold() {
    thread_.AssertCurrent();
    ++holdCount_;
}

void DownloadItemC::DropHold() {
    thread_.AssertCurrent();
    // A count that falls below 0 also leads to deletion.
    if (--holdCount_ <= 0) {
        DeleteIfUnheld();
    }
}

void DownloadItemC::DeleteIfUnheld() {
    if (holdCount_ > 0) {
        return;
    }
    // Deferred while SetState tells listeners, who may still use the item; SetState deletes it
    // afterwards once it is done or failed.
    if (notifying_ > 0) {
        deletePending_ = true;
        return;
    }
    delete this;
}

void DownloadItemC::FillLinkLists(const LinkNodeC* root) {
    thread_.AssertCurrent();
    // Only first children lead down: for root A with sibling B, whose first child C has sibling D,
    // the walk files A, B, C and D, but never the children of B or D.
    for (const LinkNodeC* chain = root; chain != nullptr; chain = chain->GetFirstChild()) {
        for (const LinkNodeC* node = chain; node != nullptr; node = node->GetNextSibling()) {
            const auto kind = static_cast<int32_t>(node->GetKind());
            // Kinds outside the list array are skipped.
            if (kind < 0 || kind >= kLinkKindCount) {
                continue;
            }
            if (!links_[kind]) {
                // A list is made for a kind only when its first link appears; until then GetLinks
                // returns the shared empty list.
                links_[kind] = std::make_unique<UrlListC>();
            }
            links_[kind]->Add(node->GetUrl().GetText());
        }
    }
}

void DownloadItemC::SetBuffer(DownloadBufferC* buffer) {
    thread_.AssertCurrent();
    if (buffer != nullptr) {
        // The new reference is taken before the old one is released, so setting the buffer already
        // held does not free it.
        buffer->AddRef();
    }
    if (buffer_ != nullptr) {
        buffer_->Release();
    }
    buffer_ = buffer;
}

void DownloadItemC::SetPictureSize(int32_t width, int32_t height) {
    thread_.AssertCurrent();
    pictureWidth_ = width;
    pictureHeight_ = height;
}

void DownloadItemC::SetPageTexts(std::string pageText, std::string plainText) {
    thread_.AssertCurrent();
    // Kept until taken, which ScorePage does.
    pageText_ = std::move(pageText);
    pagePlainText_ = std::move(plainText);
}

}  // namespace engine
