// The grid ("MFCGridCtrl"): rows and columns of cells, each with a text, a value, a drawing
// format (the text-drawing bits), a background colour and state bits; fixed (header) rows and
// columns at the top and left; row heights and column widths; a selection of cells (of whole
// rows in list mode) with a focus cell; sorting of the rows below the fixed ones by a column,
// with a comparison function or by text; a vertical scroll position in pixels; and a redraw
// switch (WM_SETREDRAW). A click on a fixed row's cell sorts by that column when header sort is
// on (the grid sends itself GVM_SORTITEMS, so a subclass may sort its own way); a click on a
// cell selects as a person's would and tells the parent (WM_NOTIFY with an NmGridViewC).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/control_support.h"
#include "platform/ui/window.h"

namespace platform {

// GvItemC::mask: which fields count.
constexpr uint32_t GVIF_TEXT = 0x0001;
constexpr uint32_t GVIF_IMAGE = 0x0002;
constexpr uint32_t GVIF_PARAM = 0x0004;
constexpr uint32_t GVIF_STATE = 0x0008;
constexpr uint32_t GVIF_BKCLR = 0x0010;
constexpr uint32_t GVIF_FGCLR = 0x0020;
constexpr uint32_t GVIF_FORMAT = 0x0040;

// State bits of a cell.
constexpr uint32_t GVIS_FOCUSED = 0x0001;
constexpr uint32_t GVIS_SELECTED = 0x0002;
constexpr uint32_t GVIS_DROPHILITED = 0x0004;
constexpr uint32_t GVIS_READONLY = 0x0008;
constexpr uint32_t GVIS_FIXED = 0x0010;
constexpr uint32_t GVIS_FIXEDROW = 0x0020;
constexpr uint32_t GVIS_FIXEDCOL = 0x0040;
constexpr uint32_t GVIS_MODIFIED = 0x0080;

// Switches of GVM_SETOPTION and GVM_GETOPTION.
constexpr uint32_t GVO_LISTMODE = 1;            // a click selects the whole row
constexpr uint32_t GVO_EDITABLE = 2;            // cells may be edited
constexpr uint32_t GVO_HEADERSORT = 3;          // a click on a fixed row sorts by its column
constexpr uint32_t GVO_DOUBLEBUFFER = 4;        // drawing goes through a buffer
constexpr uint32_t GVO_SELECTION = 5;           // cells may be selected (on when made)
constexpr uint32_t GVO_SINGLEROWSELECTION = 6;  // at most one row is selected

struct GridCellC {
    std::string text;
    intptr_t data = 0;
    uint32_t format = 0;
    ColorRef bkColour = CLR_DEFAULT;
    ColorRef fgColour = CLR_DEFAULT;
    int32_t image = -1;
    uint32_t state = 0;
};

struct GvItemC {
    int32_t row = 0;
    int32_t column = 0;
    uint32_t mask = 0;
    uint32_t state = 0;
    uint32_t format = 0;
    int32_t image = -1;
    ColorRef bkColour = CLR_DEFAULT;
    ColorRef fgColour = CLR_DEFAULT;
    intptr_t lParam = 0;
    std::string text;
};

// A block of cells, its corners included; -1 everywhere for none.
struct GridRangeC {
    int32_t minRow = -1;
    int32_t minColumn = -1;
    int32_t maxRow = -1;
    int32_t maxColumn = -1;
    bool operator==(const GridRangeC&) const = default;
};

// Orders two cells of the sort column: below 0, 0 or above 0.
using GridCompareFunction = int (*)(const GridCellC* a, const GridCellC* b, intptr_t sortValue);

struct GridSortC {
    GridCompareFunction compare = nullptr;  // none: by text, byte for byte
    int32_t column = 0;
    bool ascending = true;
    intptr_t sortValue = 0;
};

struct GridScrollInfoC {
    int32_t min = 0;
    int32_t max = 0;   // the whole extent less one
    int32_t page = 0;  // the part shown
    int32_t pos = 0;
    bool visible = false;  // the bar is shown: the extent exceeds the part shown
};

// The record of every grid notification: the cell concerned (-1 for none).
struct NmGridViewC {
    NotifyHeaderC header;
    int32_t row = -1;
    int32_t column = -1;
};

constexpr uint32_t GVM_FIRST = 0x0400 + 0x300;
// wParam: the count. Gives 1, or 0 for a negative count.
constexpr uint32_t GVM_SETROWCOUNT = GVM_FIRST + 0;
constexpr uint32_t GVM_GETROWCOUNT = GVM_FIRST + 1;
constexpr uint32_t GVM_SETCOLUMNCOUNT = GVM_FIRST + 2;
constexpr uint32_t GVM_GETCOLUMNCOUNT = GVM_FIRST + 3;
// wParam: the count; the grid grows to hold at least that many rows (columns).
constexpr uint32_t GVM_SETFIXEDROWCOUNT = GVM_FIRST + 4;
constexpr uint32_t GVM_GETFIXEDROWCOUNT = GVM_FIRST + 5;
constexpr uint32_t GVM_SETFIXEDCOLUMNCOUNT = GVM_FIRST + 6;
constexpr uint32_t GVM_GETFIXEDCOLUMNCOUNT = GVM_FIRST + 7;
// wParam: the row to insert before, -1 for the end; lParam: the text of its first cell (or
// none). Gives the new row's index, -1 on failure.
constexpr uint32_t GVM_INSERTROW = GVM_FIRST + 8;
// wParam: the row. Gives 1, or 0 for no row.
constexpr uint32_t GVM_DELETEROW = GVM_FIRST + 9;
constexpr uint32_t GVM_DELETENONFIXEDROWS = GVM_FIRST + 10;
// wParam: the row (column); lParam: the height (width) in pixels. Gives 1, or 0.
constexpr uint32_t GVM_SETROWHEIGHT = GVM_FIRST + 11;
constexpr uint32_t GVM_GETROWHEIGHT = GVM_FIRST + 12;
constexpr uint32_t GVM_SETCOLUMNWIDTH = GVM_FIRST + 13;
constexpr uint32_t GVM_GETCOLUMNWIDTH = GVM_FIRST + 14;
// wParam: the height of rows made from now on.
constexpr uint32_t GVM_SETDEFCELLHEIGHT = GVM_FIRST + 15;
constexpr uint32_t GVM_GETDEFCELLHEIGHT = GVM_FIRST + 16;
// lParam: a GvItemC* whose row, column and mask say what to change (read). Gives 1, or 0.
constexpr uint32_t GVM_SETITEM = GVM_FIRST + 17;
constexpr uint32_t GVM_GETITEM = GVM_FIRST + 18;
// wParam: the switch (GVO_...); lParam: on (nonzero) or off.
constexpr uint32_t GVM_SETOPTION = GVM_FIRST + 19;
constexpr uint32_t GVM_GETOPTION = GVM_FIRST + 20;
// lParam: a GridRangeC*; the cells in it become the selection (none for an invalid range).
constexpr uint32_t GVM_SETSELECTEDRANGE = GVM_FIRST + 21;
// lParam: a GridRangeC* that receives the block around every selected cell.
constexpr uint32_t GVM_GETSELECTEDRANGE = GVM_FIRST + 22;
constexpr uint32_t GVM_GETSELECTEDCOUNT = GVM_FIRST + 23;
// wParam: the row; lParam: the column (-1 for none).
constexpr uint32_t GVM_SETFOCUSCELL = GVM_FIRST + 24;
// Gives the focus cell's row in the low 16 bits and its column in the next 16 (each -1 as
// 0xFFFF for none).
constexpr uint32_t GVM_GETFOCUSCELL = GVM_FIRST + 25;
// wParam: the column; lParam: ascending (nonzero) or descending. Sorts with the grid's
// comparison function, or by text. Gives 1, or 0 for no column.
constexpr uint32_t GVM_SORTITEMS = GVM_FIRST + 26;
// lParam: a GridSortC*.
constexpr uint32_t GVM_SORTITEMSWITH = GVM_FIRST + 27;
// lParam: the GridCompareFunction for GVM_SORTITEMS (none: by text).
constexpr uint32_t GVM_SETCOMPAREFUNCTION = GVM_FIRST + 28;
// The column of the last sort (-1 before one) and its direction (1 ascending).
constexpr uint32_t GVM_GETSORTCOLUMN = GVM_FIRST + 29;
constexpr uint32_t GVM_GETSORTASCENDING = GVM_FIRST + 30;
// wParam: the row to draw again. Gives 1, or 0 for no row.
constexpr uint32_t GVM_REDRAWROW = GVM_FIRST + 31;
// wParam: SB_VERT or SB_HORZ; lParam: a GridScrollInfoC*.
constexpr uint32_t GVM_GETSCROLLINFO = GVM_FIRST + 32;
// wParam: the row; lParam: the column. Scrolls the cell into view.
constexpr uint32_t GVM_ENSUREVISIBLE = GVM_FIRST + 33;
// How many times the grid has been drawn again (a row redrawn, WM_PAINT, a sort, a scroll, a
// selection by a person) while its redraw switch was on.
constexpr uint32_t GVM_GETREDRAWCOUNT = GVM_FIRST + 34;

// Notification codes (WM_NOTIFY), as unsigned values; NM_CLICK, NM_DBLCLK and NM_RCLICK carry
// an NmGridViewC too.
constexpr uint32_t GVN_SELCHANGING = static_cast<uint32_t>(-100);
constexpr uint32_t GVN_SELCHANGED = static_cast<uint32_t>(-101);

// The width of a vertical scroll bar, which the cells leave free when it is shown.
constexpr int32_t kGridScrollBarWidth = 17;
constexpr int32_t kGridDefaultCellHeight = 20;
constexpr int32_t kGridDefaultColumnWidth = 64;

intptr_t GridCtrlProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A grid's messages as calls.
class GridCtrlC {
public:
    explicit GridCtrlC(WindowHandle window = nullptr) : window_(window) {}
    WindowHandle GetWindow() const { return window_; }

    bool SetRowCount(int rows);
    int GetRowCount() const;
    bool SetColumnCount(int columns);
    int GetColumnCount() const;
    bool SetFixedRowCount(int rows);
    int GetFixedRowCount() const;
    bool SetFixedColumnCount(int columns);
    int GetFixedColumnCount() const;
    int InsertRow(const std::string& heading, int row = -1);
    bool DeleteRow(int row);
    bool DeleteNonFixedRows();
    bool SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    bool SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    void SetDefCellHeight(int height);

    bool SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    bool SetItemData(int row, int column, intptr_t data);
    intptr_t GetItemData(int row, int column) const;
    bool SetItemFormat(int row, int column, uint32_t format);
    uint32_t GetItemFormat(int row, int column) const;
    bool SetItemBkColour(int row, int column, uint32_t colour);
    uint32_t GetItemBkColour(int row, int column) const;
    bool SetItemState(int row, int column, uint32_t state);
    uint32_t GetItemState(int row, int column) const;
    bool IsCellSelected(int row, int column) const;

    void SetOption(uint32_t option, bool on);
    bool GetOption(uint32_t option) const;
    void SetListMode(bool on) { SetOption(GVO_LISTMODE, on); }
    void SetEditable(bool on) { SetOption(GVO_EDITABLE, on); }
    void SetHeaderSort(bool on) { SetOption(GVO_HEADERSORT, on); }
    void SetDoubleBuffering(bool on) { SetOption(GVO_DOUBLEBUFFER, on); }
    void EnableSelection(bool on) { SetOption(GVO_SELECTION, on); }

    bool SetSelectedRange(const GridRangeC& range);
    GridRangeC GetSelectedCellRange() const;
    int GetSelectedCount() const;
    bool SetFocusCell(int row, int column);
    void GetFocusCell(int* row, int* column) const;

    bool SortItems(int column, bool ascending);
    bool SortItems(GridCompareFunction compare, int column, bool ascending, intptr_t value = 0);
    void SetCompareFunction(GridCompareFunction compare);
    int GetSortColumn() const;
    bool GetSortAscending() const;

    bool RedrawRow(int row);
    void SetRedraw(bool on);
    GridScrollInfoC GetScrollInfo(uint32_t bar) const;
    bool IsVisibleVScroll() const { return GetScrollInfo(SB_VERT).visible; }
    int GetScrollPos(uint32_t bar) const { return GetScrollInfo(bar).pos; }
    // The last position: the bar's end less the part shown.
    int GetScrollLimit(uint32_t bar) const;
    // Draws the whole grid again (WM_PAINT).
    void Invalidate();
    bool EnsureVisible(int row, int column);

private:
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) const;
    // Sets the cell's field that the mask (one GVIF_ flag) names.
    template <typename Value>
    bool SetItem(int row, int column, uint32_t mask, Value GvItemC::*field, const Value& value);
    GvItemC GetItem(int row, int column, uint32_t mask) const;

    WindowHandle window_;
};

}  // namespace platform
