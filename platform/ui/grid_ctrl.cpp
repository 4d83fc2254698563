/*
 * A grid control of rows of cells, with fixed header rows and columns, selection, focus, sorting
 * and pixel scrolling, all kept in one GridStateC per window. GridCtrlProc hands each message and
 * that state to OnGridMessage through ControlProc. OnGridMessage sends shape-changing GVM_
 * messages to ResizeMessage, which repairs focus and scroll afterwards, and the other GVM_
 * messages to GridMessage. It handles mouse, key, scroll and redraw messages itself and passes the
 * rest to AnswerCommonListMessage with Describe. Nothing is painted; Drawn only counts repaints.
 * GridCtrlC wraps each operation as a SendMessage to its window, so the state is reached only
 * through messages.
 */
#include "platform/ui/grid_ctrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/control_proc.h"

namespace platform {

namespace {

// Each row keeps its own height and one cell per column; NewRow and GVM_SETCOLUMNCOUNT keep
// cells.size() equal to widths.size() for every row, which Cell relies on.
struct GridRowC {
    int32_t height = kGridDefaultCellHeight;
    std::vector<GridCellC> cells;
};

struct GridStateC {
    std::vector<GridRowC> rows;
    std::vector<int32_t> widths;  // one per column
    int fixedRows = 0;
    int fixedColumns = 0;
    int32_t defaultHeight = kGridDefaultCellHeight;
    // Indexed directly by the GVO_ option values up to GVO_SINGLEROWSELECTION, with index 0
    // unused. Describe names entries by the same index through kOptions, so by that table the
    // defaults switch on editable, double-buffer and selection.
    bool options[GVO_SINGLEROWSELECTION + 1] = {false, false, true, false, true, true, false};
    // Focus and anchor are -1 for none; anchorRow is the row that Shift selections extend from.
    int focusRow = -1;
    int focusColumn = -1;
    int anchorRow = -1;
    int sortColumn = -1;
    bool sortAscending = true;
    GridCompareFunction compare = nullptr;
    // Indexed with the bar constants themselves (state.scroll[bar]); ClampScroll keeps each in
    // 0..extent-page.
    int32_t scroll[2] = {0, 0};  // horizontal, vertical; in pixels
    bool redraw = true;
    // Grows once per Drawn call made while redraw is on; GVM_GETREDRAWCOUNT returns it.
    intptr_t redrawCount = 0;
    uintptr_t font = 0;  // none: the system font

    int RowCount() const { return static_cast<int>(rows.size()); }
    int ColumnCount() const { return static_cast<int>(widths.size()); }
    bool IsRow(int row) const { return row >= 0 && row < RowCount(); }
    bool IsColumn(int column) const { return column >= 0 && column < ColumnCount(); }
    bool IsCell(int row, int column) const { return IsRow(row) && IsColumn(column); }
    // No bounds check: every caller checks IsCell or a valid range first.
    GridCellC& Cell(int row, int column) {
        return rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
    }
};

// Each change that would repaint the control bumps the counter, unless WM_SETREDRAW turned redraw
// off.
void Drawn(GridStateC& state) {
    if (state.redraw) {
        ++state.redrawCount;
    }
}

// A new row takes the current default height, not kGridDefaultCellHeight, and one empty cell per
// existing column.
GridRowC NewRow(const GridStateC& state) {
    GridRowC row;
    row.height = state.defaultHeight;
    row.cells.resize(state.widths.size());
    return row;
}

int32_t FixedHeight(const GridStateC& state) {
    int32_t height = 0;
    for (int row = 0; row < state.fixedRows && row < state.RowCount(); ++row) {
        height += state.rows[static_cast<size_t>(row)].height;
    }
    return height;
}

// The sum of the first fixedColumns widths; with widths 50,80,80 and one fixed column it is 50.
int32_t FixedWidth(const GridStateC& state) {
    return std::accumulate(state.widths.begin(),
                           state.widths.begin() + std::min(state.fixedColumns, state.ColumnCount()),
                           0);
}

// The scrolled extent of one direction: everything below (right of) the fixed rows (columns).
int32_t Extent(const GridStateC& state, uint32_t bar) {
    int32_t extent = 0;
    if (bar == SB_VERT) {
        for (int row = state.fixedRows; row < state.RowCount(); ++row) {
            extent += state.rows[static_cast<size_t>(row)].height;
        }
    } else {
        // Total width less the fixed columns: with widths 50,80,80 and one fixed column, 210 - 50
        // = 160.
        extent = std::accumulate(state.widths.begin(), state.widths.end(), 0) - FixedWidth(state);
    }
    return extent;
}

// The page is the window's room left after the fixed part; the horizontal page also gives up
// kGridScrollBarWidth when the vertical bar shows. Example: window height 200, one fixed row of
// 20, ten more rows of 20: extent 200, page 180, max 199, visible, and the position is clamped to
// 0..20.
GridScrollInfoC ScrollInfo(WindowHandle window, const GridStateC& state, uint32_t bar) {
    const RectC rect = GetWindowRect(window);
    // Whether the vertical bar shows depends only on the row heights and the window height, so the
    // horizontal bar never changes it.
    const bool vertical = Extent(state, SB_VERT) > rect.Height() - FixedHeight(state);
    GridScrollInfoC info;
    info.page = bar == SB_VERT
                    ? rect.Height() - FixedHeight(state)
                    : rect.Width() - FixedWidth(state) - (vertical ? kGridScrollBarWidth : 0);
    info.page = std::max(0, info.page);
    const int32_t extent = Extent(state, bar);
    info.max = std::max(0, extent - 1);
    info.visible = extent > info.page;
    info.pos = std::clamp(state.scroll[bar], 0, std::max(0, extent - info.page));
    return info;
}

// Writes back each bar's clamped position; called after anything that changes sizes so both
// offsets stay within 0..extent-page.
void ClampScroll(WindowHandle window, GridStateC& state) {
    for (uint32_t bar : {SB_HORZ, SB_VERT}) {
        state.scroll[bar] = ScrollInfo(window, state, bar).pos;
    }
}

// The low word of wParam is the scroll code, the high word the thumb position (16 bits). A line is
// the default cell height vertically and kGridDefaultColumnWidth horizontally. Unknown codes
// change nothing.
void Scroll(WindowHandle window, GridStateC& state, uint32_t bar, uintptr_t wParam) {
    const GridScrollInfoC info = ScrollInfo(window, state, bar);
    const int32_t line = bar == SB_VERT ? state.defaultHeight : kGridDefaultColumnWidth;
    int32_t pos = info.pos;
    switch (wParam & 0xFFFFu) {
        case SB_LINEUP:
            pos -= line;
            break;
        case SB_LINEDOWN:
            pos += line;
            break;
        case SB_PAGEUP:
            pos -= info.page;
            break;
        case SB_PAGEDOWN:
            pos += info.page;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            pos = static_cast<int32_t>((wParam >> 16) & 0xFFFFu);
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            // max + 1 is the extent; ClampScroll brings it back to extent - page, the last full
            // page.
            pos = info.max + 1;
            break;
        default:
            return;
    }
    state.scroll[bar] = pos;
    ClampScroll(window, state);
    // A redraw is counted only when the position really moved: SB_LINEUP at 0 clamps back to 0 and
    // counts none.
    if (state.scroll[bar] != info.pos) {
        Drawn(state);
    }
}

// Tops are measured from the first non-fixed row, in scrolled space. The view scrolls up to the
// row's top, or down just far enough for its bottom to meet the page's bottom; fixed rows and
// non-rows are ignored. Example: one fixed row, rows of 20, page 180, scroll 0, row 12: top 220,
// bottom 240, so the scroll becomes 60.
void EnsureVisible(WindowHandle window, GridStateC& state, int row) {
    if (!state.IsRow(row) || row < state.fixedRows) {
        return;
    }
    int32_t top = 0;
    for (int at = state.fixedRows; at < row; ++at) {
        top += state.rows[static_cast<size_t>(at)].height;
    }
    const int32_t bottom = top + state.rows[static_cast<size_t>(row)].height;
    const GridScrollInfoC info = ScrollInfo(window, state, SB_VERT);
    if (top < info.pos) {
        state.scroll[SB_VERT] = top;
    } else if (bottom > info.pos + info.page) {
        state.scroll[SB_VERT] = bottom - info.page;
    }
    ClampScroll(window, state);
}

// Keeps the focus cell and the anchor on their rows after a row came (by 1) or went (by -1).
void ShiftRows(GridStateC& state, int at, int by) {
    // Rows at or after an inserted row move down one. On a delete, rows after it move up one and a
    // focus or anchor on the deleted row becomes -1. Example: deleting row 3 turns focus 5 into 4
    // and focus 3 into -1.
    for (int* row : {&state.focusRow, &state.anchorRow}) {
        if (*row > at || (*row == at && by > 0)) {
            *row += by;
        } else if (*row == at) {
            *row = -1;
        }
    }
    // Focus is a cell, so losing its row drops the column too.
    if (state.focusRow < 0) {
        state.focusColumn = -1;
    }
}

void ClearSelection(GridStateC& state) {
    for (GridRowC& row : state.rows) {
        for (GridCellC& cell : row.cells) {
            cell.state &= ~GVIS_SELECTED;
        }
    }
}

// Only the minimums are raised past the fixed part; maxRow and maxColumn must already be cells,
// since Cell does not check.
void SelectBlock(GridStateC& state, const GridRangeC& range, bool select) {
    for (int row = std::max(range.minRow, state.fixedRows); row <= range.maxRow; ++row) {
        for (int column = std::max(range.minColumn, state.fixedColumns); column <= range.maxColumn;
             ++column) {
            GridCellC& cell = state.Cell(row, column);
            cell.state = select ? cell.state | GVIS_SELECTED : cell.state & ~GVIS_SELECTED;
        }
    }
}

// Both corners must be cells and in order, so a range containing -1 or with min above max fails.
bool IsValidRange(const GridStateC& state, const GridRangeC& range) {
    return state.IsCell(range.minRow, range.minColumn) &&
           state.IsCell(range.maxRow, range.maxColumn) && range.minRow <= range.maxRow &&
           range.minColumn <= range.maxColumn;
}

// Refused only for null or when selection is off. The old selection is cleared first, so an
// invalid range still empties the selection and returns 1.
intptr_t SetSelectedRange(GridStateC& state, const GridRangeC* range) {
    if (range == nullptr || !state.options[GVO_SELECTION]) {
        return 0;
    }
    ClearSelection(state);
    if (IsValidRange(state, *range)) {
        SelectBlock(state, *range, true);
    }
    Drawn(state);
    return 1;
}

GridRangeC SelectedRange(GridStateC& state) {
    GridRangeC range;
    for (int row = 0; row < state.RowCount(); ++row) {
        for (int column = 0; column < state.ColumnCount(); ++column) {
            if ((state.Cell(row, column).state & GVIS_SELECTED) == 0) {
                continue;
            }
            range.minRow = range.minRow < 0 ? row : std::min(range.minRow, row);
            range.maxRow = std::max(range.maxRow, row);
            range.minColumn = range.minColumn < 0 ? column : std::min(range.minColumn, column);
            range.maxColumn = std::max(range.maxColumn, column);
        }
    }
    return range;
}

intptr_t SelectedCount(GridStateC& state) {
    intptr_t count = 0;
    for (const GridRowC& row : state.rows) {
        for (const GridCellC& cell : row.cells) {
            count += (cell.state & GVIS_SELECTED) != 0 ? 1 : 0;
        }
    }
    return count;
}

// Only rows below the fixed ones move. Cells of the column are compared by the given function with
// sortValue, or by strcmp on their text.
intptr_t SortRows(GridStateC& state, const GridSortC& sort) {
    if (!state.IsColumn(sort.column)) {
        return 0;
    }
    const auto column = static_cast<size_t>(sort.column);
    const auto less = [&sort, column](const GridRowC& a, const GridRowC& b) {
        const GridCellC& left = a.cells[column];
        const GridCellC& right = b.cells[column];
        const int order = sort.compare != nullptr
                              ? sort.compare(&left, &right, sort.sortValue)
                              : std::strcmp(left.text.c_str(), right.text.c_str());
        // Equal cells give false in both directions, so stable_sort keeps equal rows in their
        // previous order whether ascending or descending.
        return sort.ascending ? order < 0 : order > 0;
    };
    // The focus row goes with its row: it is marked while the rows move.
    const bool hasFocus = state.focusRow >= state.fixedRows && state.IsRow(state.focusRow);
    if (hasFocus) {
        // SetItem strips GVIS_FOCUSED and GetItem derives it from focusRow, so the stored bit is
        // free to mark the row; column 0 exists because sort.column passed IsColumn.
        state.Cell(state.focusRow, 0).state |= GVIS_FOCUSED;
    }
    std::stable_sort(state.rows.begin() + std::min(state.fixedRows, state.RowCount()),
                     state.rows.end(), less);
    if (hasFocus) {
        for (int row = state.fixedRows; row < state.RowCount(); ++row) {
            if ((state.Cell(row, 0).state & GVIS_FOCUSED) != 0) {
                state.Cell(row, 0).state &= ~GVIS_FOCUSED;
                state.focusRow = row;
            }
        }
    }
    // The anchor no longer names the same row after the move, so Shift selection has to start
    // again.
    state.anchorRow = -1;
    state.sortColumn = sort.column;
    state.sortAscending = sort.ascending;
    Drawn(state);
    return 1;
}

// Only the fields named in mask are written. Focus and fixed flags are derived, never stored; the
// selected bit is dropped unless selection is on and the cell lies outside the fixed rows and
// columns.
intptr_t SetItem(GridStateC& state, const GvItemC* item) {
    if (item == nullptr || !state.IsCell(item->row, item->column)) {
        return 0;
    }
    GridCellC& cell = state.Cell(item->row, item->column);
    if ((item->mask & GVIF_TEXT) != 0) {
        cell.text = item->text;
    }
    if ((item->mask & GVIF_PARAM) != 0) {
        cell.data = item->lParam;
    }
    if ((item->mask & GVIF_FORMAT) != 0) {
        cell.format = item->format;
    }
    if ((item->mask & GVIF_BKCLR) != 0) {
        cell.bkColour = item->bkColour;
    }
    if ((item->mask & GVIF_FGCLR) != 0) {
        cell.fgColour = item->fgColour;
    }
    if ((item->mask & GVIF_IMAGE) != 0) {
        cell.image = item->image;
    }
    if ((item->mask & GVIF_STATE) != 0) {
        const bool selectable = state.options[GVO_SELECTION] && item->row >= state.fixedRows &&
                                item->column >= state.fixedColumns;
        cell.state = item->state & ~(GVIS_FOCUSED | GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL |
                                     (selectable ? 0u : GVIS_SELECTED));
    }
    return 1;
}

// For GVIF_STATE the fixed flags come from the cell's position and GVIS_FOCUSED from the focus
// cell, on top of the stored bits.
intptr_t GetItem(GridStateC& state, GvItemC* item) {
    if (item == nullptr || !state.IsCell(item->row, item->column)) {
        return 0;
    }
    const GridCellC& cell = state.Cell(item->row, item->column);
    if ((item->mask & GVIF_TEXT) != 0) {
        item->text = cell.text;
    }
    if ((item->mask & GVIF_PARAM) != 0) {
        item->lParam = cell.data;
    }
    if ((item->mask & GVIF_FORMAT) != 0) {
        item->format = cell.format;
    }
    if ((item->mask & GVIF_BKCLR) != 0) {
        item->bkColour = cell.bkColour;
    }
    if ((item->mask & GVIF_FGCLR) != 0) {
        item->fgColour = cell.fgColour;
    }
    if ((item->mask & GVIF_IMAGE) != 0) {
        item->image = cell.image;
    }
    if ((item->mask & GVIF_STATE) != 0) {
        uint32_t fixed = 0;
        if (item->row < state.fixedRows) {
            fixed |= GVIS_FIXED | GVIS_FIXEDROW;
        }
        if (item->column < state.fixedColumns) {
            fixed |= GVIS_FIXED | GVIS_FIXEDCOL;
        }
        const bool focused = item->row == state.focusRow && item->column == state.focusColumn;
        item->state = cell.state | fixed | (focused ? GVIS_FOCUSED : 0u);
    }
    return 1;
}

// Columns from fixedColumns on are hit at x plus the horizontal scroll. y is shifted once, when
// the loop reaches the first non-fixed row. Example: fixed row 20 high, vertical scroll 40, rows
// of 20, y = 30: row 0 misses, y becomes 70 and falls in row 3 (60..80). Negative coordinates
// never hit.
bool CellAt(const GridStateC& state, int32_t x, int32_t y, int* row, int* column) {
    *row = *column = -1;
    int32_t left = 0;
    for (int at = 0; at < state.ColumnCount(); ++at) {
        const int32_t shifted = at >= state.fixedColumns ? x + state.scroll[SB_HORZ] : x;
        if (shifted >= left && shifted < left + state.widths[static_cast<size_t>(at)]) {
            *column = at;
            break;
        }
        left += state.widths[static_cast<size_t>(at)];
    }
    int32_t top = 0;
    for (int at = 0; at < state.RowCount(); ++at) {
        const int32_t height = state.rows[static_cast<size_t>(at)].height;
        if (at == state.fixedRows) {
            y += state.scroll[SB_VERT];
        }
        if (y >= top && y < top + height) {
            *row = at;
            break;
        }
        top += height;
    }
    return *row >= 0 && *column >= 0 && x >= 0 && y >= 0;
}

// Sends the code with the cell to the parent through NotifyParent and returns its answer, which
// the callers here ignore.
intptr_t NotifyCell(WindowHandle window, uint32_t code, int row, int column) {
    NmGridViewC record;
    record.row = row;
    record.column = column;
    return NotifyParent(window, code, &record.header);
}

// A person selects a cell (a row in list mode), alone, added or taken away with Control, or a
// block from the anchor with Shift.
void SelectByUser(WindowHandle window, GridStateC& state, int row, int column, uintptr_t keys) {
    // Clicks on fixed rows or columns, or with selection off, select nothing.
    if (!state.options[GVO_SELECTION] || row < state.fixedRows || column < state.fixedColumns) {
        return;
    }
    // Sent before anything changes, so the parent may still alter the grid in reply; hence the
    // check below.
    NotifyCell(window, GVN_SELCHANGING, row, column);
    if (!state.IsCell(row, column)) {
        return;  // the parent took the row away meanwhile
    }
    const bool listMode = state.options[GVO_LISTMODE];
    // In list mode the whole non-fixed width of the row is selected, while the focus still takes
    // the clicked column.
    const int firstColumn = listMode ? state.fixedColumns : column;
    const int lastColumn = listMode ? state.ColumnCount() - 1 : column;
    const bool single = state.options[GVO_SINGLEROWSELECTION];
    // Control toggles the row or cell against the clicked cell's current state and moves the
    // anchor there. The single-row option disables both Control and Shift.
    if ((keys & MK_CONTROL) != 0 && !single) {
        const bool selected = (state.Cell(row, column).state & GVIS_SELECTED) != 0;
        SelectBlock(state, {row, firstColumn, row, lastColumn}, !selected);
        state.anchorRow = row;
    } else if ((keys & MK_SHIFT) != 0 && !single && state.IsRow(state.anchorRow)) {
        ClearSelection(state);
        SelectBlock(state,
                    {std::min(state.anchorRow, row), firstColumn, std::max(state.anchorRow, row),
                     lastColumn},
                    true);
    } else {
        ClearSelection(state);
        SelectBlock(state, {row, firstColumn, row, lastColumn}, true);
        state.anchorRow = row;
    }
    state.focusRow = row;
    state.focusColumn = column;
    EnsureVisible(window, state, row);
    Drawn(state);
    NotifyCell(window, GVN_SELCHANGED, row, column);
}

// A point on no cell does nothing and notifies nothing. Double-clicks and right clicks only
// notify; a left click also selects, or sorts when it hits a fixed row.
void MouseDown(WindowHandle window, GridStateC& state, uint32_t message, uintptr_t keys,
               intptr_t point) {
    int row = -1;
    int column = -1;
    if (!CellAt(state, PointParamX(point), PointParamY(point), &row, &column)) {
        return;
    }
    if (message == WM_LBUTTONDOWN) {
        if (row < state.fixedRows) {
            if (state.options[GVO_HEADERSORT]) {
                const bool ascending = column == state.sortColumn ? !state.sortAscending : true;
                // Sent through the window's own procedure: clicking the sort column again flips
                // the order, and any other column starts ascending.
                SendMessage(window, GVM_SORTITEMS, static_cast<uintptr_t>(column),
                            ascending ? 1 : 0);
            }
        } else {
            SelectByUser(window, state, row, column, keys);
        }
    }
    const uint32_t code = message == WM_LBUTTONDOWN     ? NM_CLICK
                          : message == WM_LBUTTONDBLCLK ? NM_DBLCLK
                                                        : NM_RCLICK;
    // Every hit, including a fixed row or column, is notified after it was handled.
    NotifyCell(window, code, row, column);
}

void KeyDown(WindowHandle window, GridStateC& state, uint32_t key) {
    if (state.RowCount() <= state.fixedRows || (key != VK_UP && key != VK_DOWN)) {
        return;
    }
    // Moves the focus one row, kept within the non-fixed rows. With no focus (-1), either arrow
    // lands on the first non-fixed row.
    const int row = std::clamp(state.focusRow + (key == VK_DOWN ? 1 : -1), state.fixedRows,
                               state.RowCount() - 1);
    const int column = state.IsColumn(state.focusColumn) ? state.focusColumn : state.fixedColumns;
    // Fails when no non-fixed column exists, since column then equals ColumnCount.
    if (state.IsCell(row, column)) {
        SelectByUser(window, state, row, column, 0);
    }
}

// The quoted text, followed by braces holding only the attributes that differ from their defaults.
// A cell's own "selected" is left out when the whole row is reported as selected.
std::string DescribeCell(const GridCellC& cell, bool rowSelected) {
    std::string extras;
    char number[32];
    const auto add = [&extras](const std::string& text) {
        extras += (extras.empty() ? "" : " ") + text;
    };
    if (cell.data != 0) {
        add("data=" + std::to_string(cell.data));
    }
    if (cell.format != 0) {
        std::snprintf(number, sizeof number, "format=0x%X", cell.format);
        add(number);
    }
    if (cell.bkColour != CLR_DEFAULT) {
        std::snprintf(number, sizeof number, "bk=0x%06X", cell.bkColour);
        add(number);
    }
    if (cell.fgColour != CLR_DEFAULT) {
        std::snprintf(number, sizeof number, "fg=0x%06X", cell.fgColour);
        add(number);
    }
    if (cell.image >= 0) {
        add("image=" + std::to_string(cell.image));
    }
    if (!rowSelected && (cell.state & GVIS_SELECTED) != 0) {
        add("selected");
    }
    return QuoteText(cell.text) + (extras.empty() ? "" : "{" + extras + "}");
}

// Writes a summary line, a widths line and one line per row through AppendDescribeLine.
void Describe(WindowHandle window, GridStateC& state, const std::string& indent, std::string* out) {
    static const char* const kOptions[] = {
        "",          "list-mode",           "editable", "header-sort", "double-buffer",
        "selection", "single-row-selection"};
    std::string options;
    for (uint32_t option = GVO_LISTMODE; option <= GVO_SINGLEROWSELECTION; ++option) {
        if (state.options[option]) {
            options += std::string(options.empty() ? "" : ",") + kOptions[option];
        }
    }
    const GridScrollInfoC vertical = ScrollInfo(window, state, SB_VERT);
    std::string line =
        "rows=" + std::to_string(state.RowCount()) +
        " columns=" + std::to_string(state.ColumnCount()) +
        " fixed=" + std::to_string(state.fixedRows) + "/" + std::to_string(state.fixedColumns) +
        " focus=" + std::to_string(state.focusRow) + "/" + std::to_string(state.focusColumn) +
        " sort=" + std::to_string(state.sortColumn) +
        (state.sortAscending ? " ascending" : " descending") + " options=" + options;
    if (vertical.visible) {
        // Shows position/limit, where the limit max + 1 - page equals extent - page: extent 200,
        // page 180 gives /20.
        line += " vscroll=" + std::to_string(vertical.pos) + "/" +
                std::to_string(vertical.max + 1 - vertical.page);
    }
    if (!state.redraw) {
        line += " redraw-off";
    }
    AppendDescribeLine(indent, out, line);
    std::string widths;
    for (int32_t width : state.widths) {
        widths += (widths.empty() ? "" : ",") + std::to_string(width);
    }
    AppendDescribeLine(indent, out, "widths=" + widths);
    for (int row = 0; row < state.RowCount(); ++row) {
        const GridRowC& data = state.rows[static_cast<size_t>(row)];
        // A row counts as selected when it has cells and every non-fixed cell of it is selected;
        // the per-cell marks are then omitted.
        const bool selected =
            !data.cells.empty() &&
            std::all_of(data.cells.begin() + std::min(state.fixedColumns, state.ColumnCount()),
                        data.cells.end(),
                        [](const GridCellC& cell) { return (cell.state & GVIS_SELECTED) != 0; });
        std::string text = "row " + std::to_string(row) + " height=" + std::to_string(data.height);
        text += row < state.fixedRows ? " fixed" : selected ? " selected" : "";
        text += ":";
        for (const GridCellC& cell : data.cells) {
            text += " " + DescribeCell(cell, selected);
        }
        AppendDescribeLine(indent, out, text);
    }
}

// wParam is read as a signed int so that -1 and other negatives are recognised. After a change
// succeeds, a focus that no longer names a cell is cleared and both scroll offsets are clamped.
// Early returns of 0 or -1 skip that repair.
intptr_t ResizeMessage(WindowHandle window, GridStateC& state, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
    const auto number = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
        case GVM_SETROWCOUNT:
            if (number < 0) {
                return 0;
            }
            // Added rows copy NewRow; shrinking below the fixed count lowers it.
            state.rows.resize(static_cast<size_t>(number), NewRow(state));
            state.fixedRows = std::min(state.fixedRows, number);
            break;
        case GVM_SETCOLUMNCOUNT:
            if (number < 0) {
                return 0;
            }
            // New columns get the default width and every row's cells follow, keeping one cell per
            // column in each row.
            state.widths.resize(static_cast<size_t>(number), kGridDefaultColumnWidth);
            for (GridRowC& row : state.rows) {
                row.cells.resize(static_cast<size_t>(number));
            }
            state.fixedColumns = std::min(state.fixedColumns, number);
            break;
        case GVM_SETFIXEDROWCOUNT:
            if (number < 0) {
                return 0;
            }
            // Grows the grid to hold the fixed rows, but never shrinks it.
            if (state.RowCount() < number) {
                state.rows.resize(static_cast<size_t>(number), NewRow(state));
            }
            state.fixedRows = number;
            break;
        case GVM_SETFIXEDCOLUMNCOUNT:
            if (number < 0) {
                return 0;
            }
            if (state.ColumnCount() < number) {
                // Reuses GVM_SETCOLUMNCOUNT so that widths and every row's cells grow together.
                ResizeMessage(window, state, GVM_SETCOLUMNCOUNT, wParam, 0);
            }
            state.fixedColumns = number;
            break;
        case GVM_INSERTROW: {
            // -1 appends. A column is required because the heading goes into cell 0. Returns the
            // new row's index, or -1 on failure.
            const int row = number == -1 ? state.RowCount() : number;
            if (state.ColumnCount() == 0 || row < 0 || row > state.RowCount()) {
                return -1;
            }
            GridRowC added = NewRow(state);
            if (lParam != 0) {
                added.cells[0].text = reinterpret_cast<const char*>(lParam);
            }
            state.rows.insert(state.rows.begin() + row, std::move(added));
            ShiftRows(state, row, 1);
            return row;
        }
        case GVM_DELETEROW:
            if (!state.IsRow(number)) {
                return 0;
            }
            state.rows.erase(state.rows.begin() + number);
            // Deleting a fixed row lowers the fixed count, so the first non-fixed row stays in
            // place.
            if (number < state.fixedRows) {
                --state.fixedRows;
            }
            ShiftRows(state, number, -1);
            break;
        case GVM_DELETENONFIXEDROWS:
            // Walking from the last row up, each call clears a focus or anchor that sits on a
            // removed row; those in the fixed rows are left as they are.
            for (int row = state.RowCount() - 1; row >= state.fixedRows; --row) {
                ShiftRows(state, row, -1);
            }
            state.rows.resize(static_cast<size_t>(state.fixedRows));
            break;
        case GVM_SETROWHEIGHT:
            if (!state.IsRow(number) || lParam < 0) {
                return 0;
            }
            state.rows[static_cast<size_t>(number)].height = static_cast<int32_t>(lParam);
            break;
        // Only GVM_SETCOLUMNWIDTH reaches here, since IsResizeMessage admits exactly these codes.
        default:  // GVM_SETCOLUMNWIDTH
            if (!state.IsColumn(number) || lParam < 0) {
                return 0;
            }
            state.widths[static_cast<size_t>(number)] = static_cast<int32_t>(lParam);
            break;
    }
    if (!state.IsCell(state.focusRow, state.focusColumn)) {
        state.focusRow = state.focusColumn = -1;
    }
    ClampScroll(window, state);
    return 1;
}

intptr_t GridMessage(WindowHandle window, GridStateC& state, uint32_t message, uintptr_t wParam,
                     intptr_t lParam) {
    const auto number = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
        case GVM_GETROWCOUNT:
            return state.RowCount();
        case GVM_GETCOLUMNCOUNT:
            return state.ColumnCount();
        case GVM_GETFIXEDROWCOUNT:
            return state.fixedRows;
        case GVM_GETFIXEDCOLUMNCOUNT:
            return state.fixedColumns;
        case GVM_GETROWHEIGHT:
            return state.IsRow(number) ? state.rows[static_cast<size_t>(number)].height : -1;
        case GVM_GETCOLUMNWIDTH:
            return state.IsColumn(number) ? state.widths[static_cast<size_t>(number)] : -1;
        case GVM_SETDEFCELLHEIGHT:
            if (number < 1) {
                return 0;
            }
            state.defaultHeight = number;
            return 1;
        case GVM_GETDEFCELLHEIGHT:
            return state.defaultHeight;
        case GVM_SETITEM:
            return SetItem(state, reinterpret_cast<const GvItemC*>(lParam));
        case GVM_GETITEM:
            return GetItem(state, reinterpret_cast<GvItemC*>(lParam));
        case GVM_SETOPTION:
            // The bounds check keeps wParam inside the options array.
            if (wParam < GVO_LISTMODE || wParam > GVO_SINGLEROWSELECTION) {
                return 0;
            }
            state.options[wParam] = lParam != 0;
            // Turning selection off clears every selected bit, so GVM_GETSELECTEDCOUNT then
            // answers 0.
            if (wParam == GVO_SELECTION && lParam == 0) {
                ClearSelection(state);
                Drawn(state);
            }
            return 1;
        case GVM_GETOPTION:
            return wParam >= GVO_LISTMODE && wParam <= GVO_SINGLEROWSELECTION &&
                           state.options[wParam]
                       ? 1
                       : 0;
        case GVM_SETSELECTEDRANGE:
            return SetSelectedRange(state, reinterpret_cast<const GridRangeC*>(lParam));
        case GVM_GETSELECTEDRANGE:
            if (lParam == 0) {
                return 0;
            }
            *reinterpret_cast<GridRangeC*>(lParam) = SelectedRange(state);
            return 1;
        case GVM_GETSELECTEDCOUNT:
            return SelectedCount(state);
        case GVM_SETFOCUSCELL:
            // Accepts a cell, or -1/-1 to clear the focus; the selection, notifications and redraw
            // count are left alone.
            if (!(number == -1 && lParam == -1) &&
                !state.IsCell(number, static_cast<int>(lParam))) {
                return 0;
            }
            state.focusRow = number;
            state.focusColumn = static_cast<int>(lParam);
            return 1;
        case GVM_GETFOCUSCELL:
            // Row in the low 16 bits, column in the high: row 3, column 2 gives 0x00020003, and -1
            // becomes 0xFFFF, which GetFocusCell sign-extends back. Values round-trip from -1 up
            // to 32767.
            return static_cast<intptr_t>(
                (static_cast<uint32_t>(state.focusRow) & 0xFFFFu) |
                ((static_cast<uint32_t>(state.focusColumn) & 0xFFFFu) << 16));
        case GVM_SORTITEMS:
            // Uses the stored compare function, or strcmp on the text when none is set, with a
            // sortValue of 0.
            return SortRows(state, GridSortC{state.compare, number, lParam != 0, 0});
        case GVM_SORTITEMSWITH:
            return lParam == 0 ? 0 : SortRows(state, *reinterpret_cast<const GridSortC*>(lParam));
        case GVM_SETCOMPAREFUNCTION:
            state.compare = reinterpret_cast<GridCompareFunction>(lParam);
            return 1;
        case GVM_GETSORTCOLUMN:
            return state.sortColumn;
        case GVM_GETSORTASCENDING:
            return state.sortAscending ? 1 : 0;
        case GVM_REDRAWROW:
            if (!state.IsRow(number)) {
                return 0;
            }
            Drawn(state);
            return 1;
        case GVM_GETSCROLLINFO:
            if (lParam == 0 || (wParam != SB_VERT && wParam != SB_HORZ)) {
                return 0;
            }
            *reinterpret_cast<GridScrollInfoC*>(lParam) =
                ScrollInfo(window, state, static_cast<uint32_t>(wParam));
            return 1;
        case GVM_ENSUREVISIBLE:
            // Checks the whole cell but scrolls only vertically; the horizontal offset is left as
            // it is.
            if (!state.IsCell(number, static_cast<int>(lParam))) {
                return 0;
            }
            EnsureVisible(window, state, number);
            return 1;
        case GVM_GETREDRAWCOUNT:
            return state.redrawCount;
        default:
            return 0;
    }
}

bool IsResizeMessage(uint32_t message) {
    switch (message) {
        case GVM_SETROWCOUNT:
        case GVM_SETCOLUMNCOUNT:
        case GVM_SETFIXEDROWCOUNT:
        case GVM_SETFIXEDCOLUMNCOUNT:
        case GVM_INSERTROW:
        case GVM_DELETEROW:
        case GVM_DELETENONFIXEDROWS:
        case GVM_SETROWHEIGHT:
        case GVM_SETCOLUMNWIDTH:
            return true;
        default:
            return false;
    }
}

intptr_t OnGridMessage(WindowHandle window, GridStateC& state, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
    // Codes from GVM_SETROWCOUNT to GVM_GETREDRAWCOUNT are grid messages. GridMessage answers 0 to
    // any it does not know.
    if (message >= GVM_SETROWCOUNT && message <= GVM_GETREDRAWCOUNT) {
        return IsResizeMessage(message) ? ResizeMessage(window, state, message, wParam, lParam)
                                        : GridMessage(window, state, message, wParam, lParam);
    }
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            MouseDown(window, state, message, wParam, lParam);
            return 0;
        case WM_KEYDOWN:
            KeyDown(window, state, static_cast<uint32_t>(wParam));
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            Scroll(window, state, message == WM_VSCROLL ? SB_VERT : SB_HORZ, wParam);
            return 0;
        case WM_SIZE:
            ClampScroll(window, state);
            return 0;
        case WM_SETREDRAW:
            // Setting the flag first means turning redraw on counts one redraw and turning it off
            // counts none.
            state.redraw = wParam != 0;
            Drawn(state);
            return 0;
        case WM_PAINT:
            Drawn(state);
            return 0;
        default:
            // Anything else, including the describe request served by Describe, goes to the shared
            // list handling.
            return AnswerCommonListMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

// The window procedure registered for the grid: every message reaches OnGridMessage with that
// window's GridStateC.
intptr_t GridCtrlProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<GridStateC, OnGridMessage>(window, message, wParam, lParam);
}

namespace {

// An item addressed to one cell with the given mask; every other field keeps its default.
GvItemC CellItem(int row, int column, uint32_t mask) {
    GvItemC item;
    item.row = row;
    item.column = column;
    item.mask = mask;
    return item;
}

}  // namespace

// Every wrapper below goes through the window's messages, so the state lives only in the control.
intptr_t GridCtrlC::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) const {
    return SendMessage(window_, message, wParam, lParam);
}

bool GridCtrlC::SetRowCount(int rows) {
    return Send(GVM_SETROWCOUNT, static_cast<uintptr_t>(rows), 0) != 0;
}
int GridCtrlC::GetRowCount() const {
    return static_cast<int>(Send(GVM_GETROWCOUNT, 0, 0));
}
bool GridCtrlC::SetColumnCount(int columns) {
    return Send(GVM_SETCOLUMNCOUNT, static_cast<uintptr_t>(columns), 0) != 0;
}
int GridCtrlC::GetColumnCount() const {
    return static_cast<int>(Send(GVM_GETCOLUMNCOUNT, 0, 0));
}
bool GridCtrlC::SetFixedRowCount(int rows) {
    return Send(GVM_SETFIXEDROWCOUNT, static_cast<uintptr_t>(rows), 0) != 0;
}
int GridCtrlC::GetFixedRowCount() const {
    return static_cast<int>(Send(GVM_GETFIXEDROWCOUNT, 0, 0));
}
bool GridCtrlC::SetFixedColumnCount(int columns) {
    return Send(GVM_SETFIXEDCOLUMNCOUNT, static_cast<uintptr_t>(columns), 0) != 0;
}
int GridCtrlC::GetFixedColumnCount() const {
    return static_cast<int>(Send(GVM_GETFIXEDCOLUMNCOUNT, 0, 0));
}
int GridCtrlC::InsertRow(const std::string& heading, int row) {
    // The heading's pointer only has to live during the synchronous send. row -1 appends; the
    // result is the new index or -1.
    return static_cast<int>(Send(GVM_INSERTROW, static_cast<uintptr_t>(row),
                                 reinterpret_cast<intptr_t>(heading.c_str())));
}
bool GridCtrlC::DeleteRow(int row) {
    return Send(GVM_DELETEROW, static_cast<uintptr_t>(row), 0) != 0;
}
bool GridCtrlC::DeleteNonFixedRows() {
    return Send(GVM_DELETENONFIXEDROWS, 0, 0) != 0;
}
bool GridCtrlC::SetRowHeight(int row, int height) {
    return Send(GVM_SETROWHEIGHT, static_cast<uintptr_t>(row), height) != 0;
}
int GridCtrlC::GetRowHeight(int row) const {
    return static_cast<int>(Send(GVM_GETROWHEIGHT, static_cast<uintptr_t>(row), 0));
}
bool GridCtrlC::SetColumnWidth(int column, int width) {
    return Send(GVM_SETCOLUMNWIDTH, static_cast<uintptr_t>(column), width) != 0;
}
int GridCtrlC::GetColumnWidth(int column) const {
    return static_cast<int>(Send(GVM_GETCOLUMNWIDTH, static_cast<uintptr_t>(column), 0));
}
void GridCtrlC::SetDefCellHeight(int height) {
    Send(GVM_SETDEFCELLHEIGHT, static_cast<uintptr_t>(height), 0);
}

// Writes one field through the member pointer with the matching mask, so only that field of the
// cell changes.
template <typename Value>
bool GridCtrlC::SetItem(int row, int column, uint32_t mask, Value GvItemC::*field,
                        const Value& value) {
    GvItemC item = CellItem(row, column, mask);
    item.*field = value;
    return Send(GVM_SETITEM, 0, reinterpret_cast<intptr_t>(&item)) != 0;
}
GvItemC GridCtrlC::GetItem(int row, int column, uint32_t mask) const {
    GvItemC item = CellItem(row, column, mask);
    // The result is ignored: for an invalid cell the item comes back as CellItem left it.
    Send(GVM_GETITEM, 0, reinterpret_cast<intptr_t>(&item));
    return item;
}
bool GridCtrlC::SetItemText(int row, int column, const std::string& text) {
    return SetItem(row, column, GVIF_TEXT, &GvItemC::text, text);
}
std::string GridCtrlC::GetItemText(int row, int column) const {
    return GetItem(row, column, GVIF_TEXT).text;
}
bool GridCtrlC::SetItemData(int row, int column, intptr_t data) {
    return SetItem(row, column, GVIF_PARAM, &GvItemC::lParam, data);
}
intptr_t GridCtrlC::GetItemData(int row, int column) const {
    return GetItem(row, column, GVIF_PARAM).lParam;
}
bool GridCtrlC::SetItemFormat(int row, int column, uint32_t format) {
    return SetItem(row, column, GVIF_FORMAT, &GvItemC::format, format);
}
uint32_t GridCtrlC::GetItemFormat(int row, int column) const {
    return GetItem(row, column, GVIF_FORMAT).format;
}
bool GridCtrlC::SetItemBkColour(int row, int column, uint32_t colour) {
    return SetItem(row, column, GVIF_BKCLR, &GvItemC::bkColour, colour);
}
uint32_t GridCtrlC::GetItemBkColour(int row, int column) const {
    return GetItem(row, column, GVIF_BKCLR).bkColour;
}
bool GridCtrlC::SetItemState(int row, int column, uint32_t state) {
    return SetItem(row, column, GVIF_STATE, &GvItemC::state, state);
}
uint32_t GridCtrlC::GetItemState(int row, int column) const {
    return GetItem(row, column, GVIF_STATE).state;
}
bool GridCtrlC::IsCellSelected(int row, int column) const {
    // The state includes the derived focus and fixed flags, so only the selected bit is tested.
    return (GetItemState(row, column) & GVIS_SELECTED) != 0;
}

void GridCtrlC::SetOption(uint32_t option, bool on) {
    Send(GVM_SETOPTION, option, on ? 1 : 0);
}
bool GridCtrlC::GetOption(uint32_t option) const {
    return Send(GVM_GETOPTION, option, 0) != 0;
}

bool GridCtrlC::SetSelectedRange(const GridRangeC& range) {
    return Send(GVM_SETSELECTEDRANGE, 0, reinterpret_cast<intptr_t>(&range)) != 0;
}
GridRangeC GridCtrlC::GetSelectedCellRange() const {
    GridRangeC range;
    Send(GVM_GETSELECTEDRANGE, 0, reinterpret_cast<intptr_t>(&range));
    return range;
}
int GridCtrlC::GetSelectedCount() const {
    return static_cast<int>(Send(GVM_GETSELECTEDCOUNT, 0, 0));
}
bool GridCtrlC::SetFocusCell(int row, int column) {
    return Send(GVM_SETFOCUSCELL, static_cast<uintptr_t>(row), column) != 0;
}
void GridCtrlC::GetFocusCell(int* row, int* column) const {
    // The casts through int16_t sign-extend each half, so 0xFFFF comes back as -1.
    const auto cell = static_cast<uint32_t>(Send(GVM_GETFOCUSCELL, 0, 0));
    *row = static_cast<int16_t>(cell & 0xFFFFu);
    *column = static_cast<int16_t>((cell >> 16) & 0xFFFFu);
}

bool GridCtrlC::SortItems(int column, bool ascending) {
    return Send(GVM_SORTITEMS, static_cast<uintptr_t>(column), ascending ? 1 : 0) != 0;
}
// The compare function and value apply to this sort only; the stored compare function stays as it
// is.
bool GridCtrlC::SortItems(GridCompareFunction compare, int column, bool ascending, intptr_t value) {
    GridSortC sort{compare, column, ascending, value};
    return Send(GVM_SORTITEMSWITH, 0, reinterpret_cast<intptr_t>(&sort)) != 0;
}
void GridCtrlC::SetCompareFunction(GridCompareFunction compare) {
    Send(GVM_SETCOMPAREFUNCTION, 0, reinterpret_cast<intptr_t>(compare));
}
int GridCtrlC::GetSortColumn() const {
    return static_cast<int>(Send(GVM_GETSORTCOLUMN, 0, 0));
}
bool GridCtrlC::GetSortAscending() const {
    return Send(GVM_GETSORTASCENDING, 0, 0) != 0;
}

bool GridCtrlC::RedrawRow(int row) {
    return Send(GVM_REDRAWROW, static_cast<uintptr_t>(row), 0) != 0;
}
void GridCtrlC::SetRedraw(bool on) {
    Send(WM_SETREDRAW, on ? 1 : 0, 0);
}
GridScrollInfoC GridCtrlC::GetScrollInfo(uint32_t bar) const {
    GridScrollInfoC info;
    Send(GVM_GETSCROLLINFO, bar, reinterpret_cast<intptr_t>(&info));
    return info;
}
// The largest scroll position, extent - page: max 199 and page 180 give 20; never negative.
int GridCtrlC::GetScrollLimit(uint32_t bar) const {
    const GridScrollInfoC info = GetScrollInfo(bar);
    return std::max(0, info.max + 1 - info.page);
}
void GridCtrlC::Invalidate() {
    // Nothing is painted: WM_PAINT only counts a redraw.
    Send(WM_PAINT, 0, 0);
}
bool GridCtrlC::EnsureVisible(int row, int column) {
    return Send(GVM_ENSUREVISIBLE, static_cast<uintptr_t>(row), column) != 0;
}

}  // namespace platform
