// The Pending grid of the Download Manager window: one row per link waiting in a crawl's link
// buffer. Rows can be selected only while a pause is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "manager/manager_grid.h"

namespace manager {

class DownloadModelC;

struct PendingRowC : GridRowC {
    int32_t itemId = 0;
    std::string address;  // opened by Go To Page; the row shows it with any password masked
};

class PendingGridC : public ManagerGridC {
public:
    static constexpr uint32_t kId = 5122;

    void Setup(platform::WindowHandle grid);
    // Under the global mutex: purges the model's pending records and brings the changed ones'
    // rows up to date.
    void Refresh(DownloadModelC& model);
    PendingRowC* GetRow(int row) const { return static_cast<PendingRowC*>(GetRowData(row)); }

private:
    std::unordered_map<int32_t, std::unique_ptr<PendingRowC>> rows_;  // by item id
};

}  // namespace manager
