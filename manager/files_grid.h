// The Files grid of the Download Manager window: one row per file record of the model, linked
// both ways (the record's row link is the row's data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "manager/manager_grid.h"

namespace manager {

class DownloadModelC;
struct FileRecordC;

struct FileRowC : GridRowC {
    int32_t id = 0;        // the record's item id
    std::string fileName;  // of the record's address, found once for the row
};

class FilesGridC : public ManagerGridC {
public:
    static constexpr uint32_t kId = 5121;

    void Setup(platform::WindowHandle grid);
    // Under the global mutex: purges the model, then only the changed records' rows are set and
    // drawn again; the grid follows the bottom when it was scrolled to the end.
    void Refresh(DownloadModelC& model);
    FileRowC* GetRow(int row) const { return static_cast<FileRowC*>(GetRowData(row)); }
    // The selected rows' item ids.
    std::vector<int32_t> GetSelectedIds() const;

private:
    void SetCells(int row, const FileRowC& data, const FileRecordC& record);

    std::unordered_map<int32_t, std::unique_ptr<FileRowC>> rows_;  // by item id
};

}  // namespace manager
