// The Downloads grid of the Download Manager window: one row per job record of the model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "manager/manager_grid.h"

namespace manager {

class DownloadJobC;
class DownloadModelC;

struct DownloadRowC : GridRowC {
    DownloadJobC* job = nullptr;  // none once the job ended
    int32_t fileCount = 0;
    std::string goToAddress;  // empty when the gallery has no name
    int32_t sequence = 0;
};

class DownloadsGridC : public ManagerGridC {
public:
    static constexpr uint32_t kId = 5120;

    void Setup(platform::WindowHandle grid);
    // Under the global mutex: the changed job records come up to date; true when a row went.
    bool Refresh(DownloadModelC& model);
    DownloadRowC* GetRow(int row) const { return static_cast<DownloadRowC*>(GetRowData(row)); }

private:
    std::unordered_map<int32_t, std::unique_ptr<DownloadRowC>> rows_;  // by sequence number
};

// "res://", the plug-in's module path escaped, "/open?" and the gallery name percent-encoded;
// the address keeps its case.
std::string MakeGalleryAddress(const std::string& galleryName);
// "res://", the plug-in's module path escaped, "/open?/" and a stored file's path
// percent-encoded: the controller decodes the argument, and a stored name may hold escapes of
// its own ("a%41.jpg" stays that, not "aA.jpg") or a "#".
std::string MakeFileAddress(const std::string& storedPath);

}  // namespace manager
