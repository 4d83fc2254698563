// One address that a crawl fetches, the interfaces through which others read and follow it,
// and its life: states, priority, place in the crawl and the hold counts that keep it alive.
//
// Items are made, changed and deleted on the crawl thread only (the checker that the crawler
// gives its items); only the id counter is shared between the crawl threads of the process, and
// the id, the address and the request id are read on other threads too.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/crawl/crawl_types.h"
#include "engine/crawl/item_set.h"
#include "engine/crawl/url_list.h"
#include "engine/pages/link_node.h"
#include "platform/base/thread_checker.h"

namespace engine {

class CrawlerC;
class DownloadBufferC;
class LinkNodeC;
class ServerC;
class TransferMeterC;

// What the galleries, the download job and the Download Manager window read of an item.
class DownloadItemI {
public:
    virtual ~DownloadItemI() = default;
    virtual const char* GetUrl() const = 0;
    // The parent page's address; none for an item without a parent.
    virtual const char* GetReferer() const = 0;
    virtual ContentClass GetContentClass() const = 0;
    // The received size in bytes, once done.
    virtual int64_t GetSize() const = 0;
    virtual int32_t GetPriority() const = 0;
    // Moves the kept body of a done item to `path`; false for any other item or on failure.
    virtual bool SaveAs(const std::string& path) = 0;
    // The path of a file holding the kept body of a done item; empty for any other item.
    virtual std::string GetDataFile() = 0;
    // The item filter: why the item is not wanted, kOk when it is.
    virtual SkipReason GetSkipReason() = 0;
    // Why the finished item's data could not be stored, an errno value; 0 while no store failed.
    virtual int GetStoreError() const = 0;
    // Why the item's download failed, as the crawl log's "-->Error" line gives it: the status of
    // an answer with an error status (from 400) or the HTTP client's error
    // (platform/inet/http_errors.h); 0 while the item did not fail so.
    virtual uint32_t GetFailureCode() const = 0;
    virtual TransferMeterC* GetMeter() const = 0;
    // Ends the item's request without completion and marks it killed.
    virtual void Kill() = 0;
    // Takes a queued item out of the link buffer and drops it.
    virtual void RemoveFromQueue() = 0;
    // The picture's size in pixels, 0 when unknown.
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int32_t GetId() const = 0;
    // The id of the page on which the link to the item was found; 0 for an item without one
    // (or whose page is gone).
    virtual int32_t GetParentId() const = 0;
    // The file name that the response suggested; none when it named none.
    virtual const char* GetSuggestedName() const = 0;
};

// Told of every change of an item it listens to.
class DownloadItemListenerI {
public:
    virtual ~DownloadItemListenerI() = default;
    virtual void OnItemStateChanged(DownloadItemC* item) = 0;
    virtual void OnItemProgress(DownloadItemC* item) = 0;
    virtual void OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                                       int32_t newPriority) = 0;
    // The item is being deleted; it is still whole during the call.
    virtual void OnItemDestroyed(DownloadItemC* item) = 0;
    virtual void OnItemStalled(DownloadItemC* item) = 0;
};

class DownloadItemC final : public DownloadItemI {
public:
    // Bodies of pages of this size or more are not parsed.
    static constexpr int64_t kMaxPageSize = 512000;

    // A new item of the crawler, which must outlive it. With a parent, the item joins the
    // parent's children and takes its depth by `kind`; without one its depth is 0.
    DownloadItemC(CrawlerC* crawler, const std::string& address, DownloadItemC* parent,
                  LinkKind kind);
    // Tells the listeners OnItemDestroyed, detaches the children and leaves the parent.
    ~DownloadItemC() override;
    DownloadItemC(const DownloadItemC&) = delete;
    DownloadItemC& operator=(const DownloadItemC&) = delete;

    // DownloadItemI
    const char* GetUrl() const override { return address_.c_str(); }
    const char* GetReferer() const override;
    ContentClass GetContentClass() const override {
        thread_.AssertCurrent();
        return contentClass_;
    }
    int64_t GetSize() const override {
        thread_.AssertCurrent();
        return size_;
    }
    // The item's own priority plus what was added to all its parent's children since it joined.
    int32_t GetPriority() const override;
    bool SaveAs(const std::string& path) override;
    std::string GetDataFile() override;
    SkipReason GetSkipReason() override;
    int GetStoreError() const override {
        thread_.AssertCurrent();
        return storeError_;
    }
    uint32_t GetFailureCode() const override {
        thread_.AssertCurrent();
        return failureCode_;
    }
    TransferMeterC* GetMeter() const override {
        thread_.AssertCurrent();
        return meter_.get();
    }
    void Kill() override;
    void RemoveFromQueue() override;
    int32_t GetWidth() const override {
        thread_.AssertCurrent();
        return pictureWidth_;
    }
    int32_t GetHeight() const override {
        thread_.AssertCurrent();
        return pictureHeight_;
    }
    int32_t GetId() const override { return id_; }
    int32_t GetParentId() const override {
        thread_.AssertCurrent();
        return parent_ == nullptr ? 0 : parent_->GetId();
    }
    const char* GetSuggestedName() const override;

    ItemState GetState() const {
        thread_.AssertCurrent();
        return state_;
    }
    int32_t GetDepth() const {
        thread_.AssertCurrent();
        return depth_;
    }
    void SetDepth(int32_t depth) {
        thread_.AssertCurrent();
        depth_ = depth;
    }
    // How many links in a row, ending with this item's own, kept their parent's depth (pictures,
    // frames and redirects); 0 for an item without a parent or found through an anchor.
    int32_t GetSameDepthChain() const {
        thread_.AssertCurrent();
        return sameDepthChain_;
    }
    DownloadItemC* GetParent() const {
        thread_.AssertCurrent();
        return parent_;
    }
    LinkKind GetKind() const { return kind_; }
    const ItemSetC& GetChildren() const {
        thread_.AssertCurrent();
        return children_;
    }
    // The host of an "http://" or "https://" address; empty for any other.
    const std::string& GetHost() const {
        thread_.AssertCurrent();
        return host_;
    }
    // The server that serves the item in a crawl (MakeServerKey).
    const std::string& GetServerKey() const {
        thread_.AssertCurrent();
        return serverKey_;
    }
    SkipReason SetSkipReason(SkipReason reason) {
        thread_.AssertCurrent();
        return skipReason_ = reason;
    }
    void SetStoreError(int error) {
        thread_.AssertCurrent();
        storeError_ = error;
    }
    void SetFailureCode(uint32_t code) {
        thread_.AssertCurrent();
        failureCode_ = code;
    }
    // The links of a parsed page of one kind (an empty list for a kind out of range).
    const UrlListC& GetLinks(LinkKind kind) const;

    // Sets the state and tells the listeners. An item whose last hold went while they were told
    // is deleted afterwards once it is done or failed (then the caller must not touch it after
    // the call); before that, it waits for the call that makes it so.
    void SetState(ItemState state);
    // Changes the priority and tells the listeners with the old and the new value.
    void AddPriority(int32_t delta);
    // Adds `delta` to the priority of every child at once, present and future ones excepted:
    // a child that joins later starts from the offset of the moment. The children's listeners
    // are not told: the crawler tells the link buffer and its observers for all of them.
    void AddChildrenPriority(int32_t delta) {
        thread_.AssertCurrent();
        childOffset_ += delta;
    }
    int32_t GetChildrenOffset() const {
        thread_.AssertCurrent();
        return childOffset_;
    }
    // The children that have children of their own.
    const std::set<DownloadItemC*>& GetParentChildren() const {
        thread_.AssertCurrent();
        return parentChildren_;
    }
    // A listener is told once however often it is added.
    void AddListener(DownloadItemListenerI* listener) {
        thread_.AssertCurrent();
        listeners_.insert(listener);
    }
    void RemoveListener(DownloadItemListenerI* listener) {
        thread_.AssertCurrent();
        listeners_.erase(listener);
    }
    bool HasListeners() const {
        thread_.AssertCurrent();
        return !listeners_.empty();
    }

    // The crawl holds an item by holding its parent and grandparent, so that a page lives as
    // long as any of its children or grandchildren is in use.
    void Retain();
    // Gives up the holds of Retain, deleting a parent or grandparent that nothing holds any
    // more, then deletes the item itself unless descendants hold it. The caller must not touch
    // the item after the call.
    void Release();
    // Retain for the item's whole life: its deletion gives the holds up (a page of a link tree,
    // which keeps the pages above it while it lives).
    void RetainUntilDeleted();

    // Files the addresses of a link tree into the link lists: the sibling chain that starts at
    // `root`, then the chain of its first child, then that child's first child, and so on.
    void FillLinkLists(const LinkNodeC* root);

    // What the item's download fills in.
    ServerC* GetServer() const {
        thread_.AssertCurrent();
        return server_;
    }
    void SetServer(ServerC* server) {
        thread_.AssertCurrent();
        server_ = server;
    }
    // The id of the item's HTTP request, 0 for none. Set on the crawl thread; any thread may
    // read it (to end the request with EndRequest) while it keeps the item alive.
    uint32_t GetRequest() const { return request_; }
    void SetRequest(uint32_t request) {
        thread_.AssertCurrent();
        request_ = request;
    }
    void SetMeter(std::shared_ptr<TransferMeterC> meter) {
        thread_.AssertCurrent();
        meter_ = std::move(meter);
    }
    int32_t GetRequestTimeout() const { return requestTimeoutMs_; }
    void SetContentClass(ContentClass contentClass) {
        thread_.AssertCurrent();
        contentClass_ = contentClass;
    }
    void SetSize(int64_t size) {
        thread_.AssertCurrent();
        size_ = size;
    }
    // The kept body; the item holds a reference of its own. None drops it.
    DownloadBufferC* GetBuffer() const {
        thread_.AssertCurrent();
        return buffer_;
    }
    void SetBuffer(DownloadBufferC* buffer);
    void SetPictureSize(int32_t width, int32_t height);
    void SetSuggestedName(const std::string& name) {
        thread_.AssertCurrent();
        suggestedName_ = name;
    }
    // A parsed page's source and body text, kept until the page is scored.
    void SetPageTexts(std::string pageText, std::string plainText);
    std::optional<std::string> TakePageText() {
        thread_.AssertCurrent();
        return std::exchange(pageText_, std::nullopt);
    }
    std::optional<std::string> TakePagePlainText() {
        thread_.AssertCurrent();
        return std::exchange(pagePlainText_, std::nullopt);
    }

private:
    // One hold more, of a child or a grandchild.
    void AddHold();
    // Lowers the hold count by one and deletes the item when it reaches 0.
    void DropHold();
    // Gives up the holds of Retain on the grandparent and the parent.
    void DropParentHolds() FM_REQUIRES(thread_);
    // Deletes the item when nothing holds it; while it notifies, only marks it for deletion.
    void DeleteIfUnheld() FM_REQUIRES(thread_);
    // Calls `notify` for each listener that is still listening when its turn comes.
    template <typename NotifyFn>
    void NotifyListeners(NotifyFn notify) FM_REQUIRES(thread_);

    // The crawl thread: one checker for all the items of a crawl, the crawler's.
    const platform::ThreadCheckerC& thread_;
    CrawlerC* const crawler_;
    const int32_t id_;
    const std::string address_;
    std::string host_ FM_GUARDED_BY(thread_);
    std::string serverKey_ FM_GUARDED_BY(thread_);
    ItemState state_ FM_GUARDED_BY(thread_) = ItemState::kNew;
    ContentClass contentClass_ FM_GUARDED_BY(thread_) = ContentClass::kOther;
    int64_t size_ FM_GUARDED_BY(thread_) = 0;
    std::optional<std::string> pageText_ FM_GUARDED_BY(thread_);
    std::optional<std::string> pagePlainText_ FM_GUARDED_BY(thread_);
    DownloadBufferC* buffer_ FM_GUARDED_BY(thread_) = nullptr;
    // Made when a link of the kind is filed.
    std::unique_ptr<UrlListC> links_[kLinkKindCount] FM_GUARDED_BY(thread_);
    ServerC* server_ FM_GUARDED_BY(thread_) = nullptr;
    std::set<DownloadItemListenerI*> listeners_ FM_GUARDED_BY(thread_);
    int32_t priority_ FM_GUARDED_BY(thread_) = 0;
    // Added to every child's priority (AddChildrenPriority).
    int32_t childOffset_ FM_GUARDED_BY(thread_) = 0;
    // The parent's childOffset_ when the item joined.
    int32_t joinOffset_ FM_GUARDED_BY(thread_) = 0;
    std::set<DownloadItemC*> parentChildren_ FM_GUARDED_BY(thread_);
    int32_t depth_ FM_GUARDED_BY(thread_) = 0;
    int32_t sameDepthChain_ FM_GUARDED_BY(thread_) = 0;
    DownloadItemC* parent_ FM_GUARDED_BY(thread_) = nullptr;
    ItemSetC children_ FM_GUARDED_BY(thread_);
    int32_t holdCount_ FM_GUARDED_BY(thread_) = 0;
    bool deletePending_ FM_GUARDED_BY(thread_) = false;
    bool retainedUntilDeleted_ FM_GUARDED_BY(thread_) = false;
    std::atomic<uint32_t> request_{0};  // read on any thread (GetRequest)
    const int32_t requestTimeoutMs_;
    int32_t pictureWidth_ FM_GUARDED_BY(thread_) = 0;
    int32_t pictureHeight_ FM_GUARDED_BY(thread_) = 0;
    std::string suggestedName_ FM_GUARDED_BY(thread_);
    const LinkKind kind_;
    // Depth of SetState notifications under way.
    int32_t notifying_ FM_GUARDED_BY(thread_) = 0;
    // Shared so that the item can hold the meter without its definition; the item is its only
    // owner.
    std::shared_ptr<TransferMeterC> meter_ FM_GUARDED_BY(thread_);
    SkipReason skipReason_ FM_GUARDED_BY(thread_) = SkipReason::kOk;
    int storeError_ FM_GUARDED_BY(thread_) = 0;
    uint32_t failureCode_ FM_GUARDED_BY(thread_) = 0;
};

}  // namespace engine
