// The current download and view settings, shared by the controller and its dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "engine/crawl/crawl_options.h"

namespace controller {

class DownloadSettingsC {
public:
    DownloadSettingsC() = default;
    DownloadSettingsC(const DownloadSettingsC&) = delete;
    DownloadSettingsC& operator=(const DownloadSettingsC&) = delete;

    void AddRef() { ++references_; }
    // Deletes the record when the last reference goes.
    void Release() {
        if (--references_ == 0) {
            delete this;
        }
    }

    std::string galleryFolder;  // empty until the options are first applied
    bool slideAllGalleries = false;
    bool selectGallery = false;
    bool showLinks = false;
    bool slideRestart = false;
    bool slideWhileDownloading = false;
    int32_t slideIntervalMs = 1000;
    engine::CrawlOptionsC crawlOptions;
    bool maintainDirs = false;
    bool recycle = false;
    bool confirmDelete = false;

private:
    ~DownloadSettingsC() = default;
    int32_t references_ = 0;
};

}  // namespace controller
