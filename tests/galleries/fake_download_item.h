// A finished download for gallery tests: its body lies in a file that SaveAs moves into place.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "engine/crawl/download_item.h"

namespace gallery_test {

class FakeDownloadItemC final : public engine::DownloadItemI {
public:
    // The body is written into `bodyFile`, a path of the test's scratch folder.
    FakeDownloadItemC(std::string url, const std::string& bodyFile, const std::string& body);

    std::string url;
    std::string referer;
    std::string suggestedName;
    engine::ContentClass contentClass = engine::ContentClass::kOther;
    int32_t width = 0;
    int32_t height = 0;
    int storeError = 0;
    // When set, SaveAs fails with this cause as the file operations tell it (ENOSPC: the disk
    // is full).
    int saveError = 0;
    // Called once SaveAs has put the body in place, before it returns.
    std::function<void()> afterSave;

    const char* GetUrl() const override { return url.c_str(); }
    const char* GetReferer() const override { return referer.empty() ? nullptr : referer.c_str(); }
    engine::ContentClass GetContentClass() const override { return contentClass; }
    int64_t GetSize() const override { return 0; }
    int32_t GetPriority() const override { return 0; }
    // Creates missing folders and moves the body; never replaces a file. Sets the thread's shell
    // error as the system's moves do.
    bool SaveAs(const std::string& path) override;
    std::string GetDataFile() override { return dataFile_; }
    engine::SkipReason GetSkipReason() override { return engine::SkipReason::kOk; }
    int GetStoreError() const override { return storeError; }
    uint32_t GetFailureCode() const override { return 0; }
    engine::TransferMeterC* GetMeter() const override { return nullptr; }
    void Kill() override {}
    void RemoveFromQueue() override {}
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    int32_t GetId() const override { return 0; }
    int32_t GetParentId() const override { return 0; }
    const char* GetSuggestedName() const override {
        return suggestedName.empty() ? nullptr : suggestedName.c_str();
    }

private:
    std::string dataFile_;
};

}  // namespace gallery_test
