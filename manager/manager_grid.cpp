/*
 * Shared setup and row bookkeeping for the Download Manager grids. Setup replaces the grid
 * control's window procedure so that a header-sort request is resent carrying that column's
 * comparison function from compare_. Row 0 is fixed as the header. Each data row stores a GridRowC
 * pointer in its first cell, and the GridRowC caches its row index. A sort or deletion can make
 * that index stale, so FindRow checks the cache and reindexes every row when it misses. The
 * selection helpers treat whole rows below the header as the unit.
 */
#include "manager/manager_grid.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/text_drawing.h"

namespace manager {

namespace {

// Text that does not fit ends in an ellipsis.
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
constexpr int kCellHeight = 18;
constexpr int kHeaderHeight = 22;
// Applied to the header's last cell and to the last cell of each appended row: that column is
// right-aligned, and text too long for it ends in an ellipsis.
constexpr uint32_t kLastColumnFormat = platform::DT_RIGHT | platform::DT_VCENTER |
                                       platform::DT_SINGLELINE | platform::DT_NOPREFIX |
                                       DT_END_ELLIPSIS;

}  // namespace

void ManagerGridC::Setup(platform::WindowHandle grid, const std::vector<GridColumnC>& columns) {
    grid_ = platform::GridCtrlC(grid);
    gridProc_ = platform::SetWindowProc(
        grid, [this](platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                     intptr_t lParam) { return Handle(window, message, wParam, lParam); });
    lastColumn_ = static_cast<int>(columns.size()) - 1;
    grid_.SetListMode(true);
    grid_.SetEditable(false);
    grid_.SetDoubleBuffering(true);
    grid_.SetHeaderSort(true);
    grid_.SetDefCellHeight(kCellHeight);
    grid_.SetColumnCount(static_cast<int>(columns.size()));
    grid_.SetFixedRowCount(1);
    grid_.SetFixedColumnCount(0);
    grid_.SetRowHeight(0, kHeaderHeight);
    for (int column = 0; column <= lastColumn_; ++column) {
        // For example, a first column given 302 pixels gets 302 minus the scroll bar width,
        // leaving room for the vertical bar.
        const int width = columns[column].width - (column == 0 ? platform::kGridScrollBarWidth : 0);
        grid_.SetColumnWidth(column, width);
        grid_.SetItemText(0, column, columns[column].title);
    }
    grid_.SetItemFormat(0, lastColumn_, kLastColumnFormat);
}

void ManagerGridC::SetColumnCompareFunction(int column, platform::GridCompareFunction compare) {
    compare_[column] = compare;
}

intptr_t ManagerGridC::Handle(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) {
    if (message == platform::GVM_SORTITEMS) {
        const auto found = compare_.find(static_cast<int>(wParam));
        platform::GridSortC sort;
        // A column without a function sends a null compare, which keeps the plain text order.
        sort.compare = found == compare_.end() ? nullptr : found->second;
        sort.column = static_cast<int32_t>(wParam);
        // Any nonzero lParam means ascending.
        sort.ascending = lParam != 0;
        return gridProc_(window, platform::GVM_SORTITEMSWITH, 0, reinterpret_cast<intptr_t>(&sort));
    }
    return gridProc_(window, message, wParam, lParam);
}

int ManagerGridC::AppendRow(GridRowC* data) {
    const int row = grid_.InsertRow("");
    if (row < 0) {
        return -1;
    }
    grid_.SetItemData(row, 0, reinterpret_cast<intptr_t>(data));
    grid_.SetItemFormat(row, lastColumn_, kLastColumnFormat);
    data->row = row;
    return row;
}

int ManagerGridC::FindRow(GridRowC* data) {
    // An index that was never set, or that a sort or deletion has made stale, triggers a full
    // Reindex, which walks every row.
    if (data->row < 0 || GetRowData(data->row) != data) {
        Reindex();
    }
    // Still -1 after the Reindex when no row carries the data any more, for example after its row
    // was deleted.
    return GetRowData(data->row) == data ? data->row : -1;
}

GridRowC* ManagerGridC::GetRowData(int row) const {
    // Row 0 is the header and carries no data.
    if (row < 1) {
        return nullptr;
    }
    return reinterpret_cast<GridRowC*>(grid_.GetItemData(row, 0));
}

void ManagerGridC::Reindex() {
    const int rows = grid_.GetRowCount();
    for (int row = 1; row < rows; ++row) {
        if (GridRowC* data = GetRowData(row)) {
            data->row = row;
        }
    }
}

std::vector<int> ManagerGridC::GetSelectedRows() const {
    std::vector<int> rows;
    if (grid_.GetSelectedCount() == 0) {
        return rows;
    }
    const platform::GridRangeC range = grid_.GetSelectedCellRange();
    // Starts at row 1 to skip the header; a row counts as selected when its first cell is.
    for (int row = std::max(range.minRow, 1); row >= 1 && row <= range.maxRow; ++row) {
        if (grid_.IsCellSelected(row, 0)) {
            rows.push_back(row);
        }
    }
    return rows;
}

void ManagerGridC::SelectRow(int row) {
    const int columns = grid_.GetColumnCount();
    grid_.SetSelectedRange({row, 0, row, columns - 1});
    grid_.SetFocusCell(row, 0);
}

void ManagerGridC::AddRowToSelection(int row) {
    const int columns = grid_.GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        grid_.SetItemState(row, column, grid_.GetItemState(row, column) | platform::GVIS_SELECTED);
    }
}

int CompareNumbers(const platform::GridCellC* a, const platform::GridCellC* b, intptr_t) {
    const long left = std::strtol(a->text.c_str(), nullptr, 10);
    const long right = std::strtol(b->text.c_str(), nullptr, 10);
    return left < right ? -1 : (left > right ? 1 : 0);
}

}  // namespace manager
