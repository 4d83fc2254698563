// A download item whose answers a test sets.
#pragma once

#include <string>

#include "engine/crawl/download_item.h"

namespace manager {

// Test double for DownloadItemI. Id, url and skip reason are set at construction, the public
// fields are returned by their matching getters, and the remaining methods are no-ops or return
// fixed values.
class TestItemC final : public engine::DownloadItemI {
public:
    TestItemC(int32_t id, std::string url, engine::SkipReason reason = engine::SkipReason::kOk)
        : id_(id), url_(std::move(url)), reason_(reason) {}

    const char* GetUrl() const override { return url_.c_str(); }
    const char* GetReferer() const override { return referer.c_str(); }
    engine::ContentClass GetContentClass() const override { return contentClass; }
    int64_t GetSize() const override { return size; }
    int32_t GetPriority() const override { return priority; }
    // SaveAs saves nothing and reports failure.
    bool SaveAs(const std::string&) override { return false; }
    std::string GetDataFile() override { return dataFile; }
    engine::SkipReason GetSkipReason() override { return reason_; }
    int GetStoreError() const override { return storeError; }
    uint32_t GetFailureCode() const override { return failureCode; }
    engine::TransferMeterC* GetMeter() const override { return meter; }
    // Kill and RemoveFromQueue do nothing, so a test cannot observe them being called.
    void Kill() override {}
    void RemoveFromQueue() override {}
    int32_t GetWidth() const override { return 0; }
    int32_t GetHeight() const override { return 0; }
    int32_t GetId() const override { return id_; }
    int32_t GetParentId() const override { return parentId; }
    const char* GetSuggestedName() const override { return nullptr; }

    // Lets a test change the skip reason after construction, so later GetSkipReason calls report
    // the new outcome.
    void SetSkipReason(engine::SkipReason reason) { reason_ = reason; }

    std::string referer = "http://site/page.html";
    std::string dataFile;
    int storeError = 0;
    uint32_t failureCode = 0;
    engine::ContentClass contentClass = engine::ContentClass::kOther;
    int64_t size = 0;
    int32_t priority = 0;
    int32_t parentId = 0;
    // The item never deletes meter. GetMeter returns it as set, nullptr by default.
    engine::TransferMeterC* meter = nullptr;

private:
    int32_t id_;
    std::string url_;
    engine::SkipReason reason_;
};

}  // namespace manager
