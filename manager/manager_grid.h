// The grid settings the Download Manager window's grids share, and what they add to the grid
// control: a comparison function per column for the sort on a header click (text order for a
// column without one), and finding a row by the row data its first cell carries.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/grid_ctrl.h"

namespace manager {

// What every grid's first cell points at; `row` is where the row was last seen.
struct GridRowC {
    int row = -1;
};

struct GridColumnC {
    const char* title;
    int width;  // pixels; the first column's loses a scroll bar's width
};

class ManagerGridC {
public:
    ManagerGridC() = default;
    ManagerGridC(const ManagerGridC&) = delete;
    ManagerGridC& operator=(const ManagerGridC&) = delete;

    // Takes the grid of the dialog, sets it up for whole-row selection without editing, with a
    // fixed header row of the columns and header sort through the column map.
    void Setup(platform::WindowHandle grid, const std::vector<GridColumnC>& columns);
    platform::GridCtrlC& Grid() { return grid_; }
    // Inserts or replaces the column's comparison function.
    void SetColumnCompareFunction(int column, platform::GridCompareFunction compare);

    // Appends a row for `data` (the last cell right-aligned); gives its index.
    int AppendRow(GridRowC* data);
    // The row that carries `data`, -1 for none.
    int FindRow(GridRowC* data);
    GridRowC* GetRowData(int row) const;
    // The rows below the header whose cells are selected.
    std::vector<int> GetSelectedRows() const;
    // The row alone becomes the selection, with the focus.
    void SelectRow(int row);
    // The row's cells join the selection.
    void AddRowToSelection(int row);
    int GetFirstRow() const { return 1; }

private:
    intptr_t Handle(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam);
    // Every row's data learns where its row stands now.
    void Reindex();

    platform::GridCtrlC grid_;
    platform::WindowProc gridProc_;
    int lastColumn_ = 0;
    std::map<int, platform::GridCompareFunction> compare_;
};

// Both cells' texts as decimal integers: -1, 0 or 1.
int CompareNumbers(const platform::GridCellC* a, const platform::GridCellC* b, intptr_t);

}  // namespace manager
