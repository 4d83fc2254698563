/*
 * Drives the grid control through its window messages, set up as the download lists use it.
 * MakeListGrid builds a list-mode grid with one fixed header row, header-click sorting and
 * read-only cells, and the test parent records the notifications the grid sends.
 * SortSecondColumnByNumber subclasses the window so that a header click's sort request for the
 * second column becomes a numeric sort. The tests cover sort order and stability, whole-row
 * selection and focus following their rows through sorts, scroll limits, the redraw switch and row
 * deletion. They also check that bad indices give the failure result and leave the grid as it was.
 */
#include "platform/ui/grid_ctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/base/messages.h"
#include "platform/ui/control_support.h"
#include "platform/ui/window_print.h"
#include "tests/platform/ui/lists_test_parent.h"

namespace platform {
namespace {

using Notifications = std::vector<std::string>;

// Header and row heights in pixels; RowPoint turns a data row number into a click point from them.
constexpr int32_t kHeader = 22;
constexpr int32_t kRow = 18;

// A grid set up as the download lists are: whole rows selected, one header row, a sort on a
// header click, cells read-only.
GridCtrlC MakeListGrid(ListsTestParentC& parent, uint32_t id, RectC rect,
                       const std::vector<std::pair<const char*, int>>& columns) {
    GridCtrlC grid(parent.AddChild("MFCGridCtrl", WS_TABSTOP, id, rect));
    grid.SetListMode(true);
    grid.SetDefCellHeight(kRow);
    grid.SetColumnCount(static_cast<int>(columns.size()));
    // Row 0 becomes the fixed header, so data rows start at 1. That is why Column starts at the
    // fixed row count and RowPoint counts rows from 1.
    grid.SetFixedRowCount(1);
    grid.SetRowHeight(0, kHeader);
    grid.SetFixedColumnCount(0);
    grid.SetEditable(false);
    grid.SetDoubleBuffering(true);
    grid.SetHeaderSort(true);
    for (size_t column = 0; column < columns.size(); ++column) {
        grid.SetItemText(0, static_cast<int>(column), columns[column].first);
        grid.SetColumnWidth(static_cast<int>(column), columns[column].second);
    }
    return grid;
}

// Reads both cell texts as base-10 numbers, so "9" sorts before "10"; text with no leading number
// reads as 0. The third argument is not used.
int CompareNumbers(const GridCellC* a, const GridCellC* b, intptr_t) {
    const long left = std::strtol(a->text.c_str(), nullptr, 10);
    const long right = std::strtol(b->text.c_str(), nullptr, 10);
    return left < right ? -1 : left > right ? 1 : 0;
}

// Sorts the second column by number, as a grid with a comparison per column does: the sort a
// header click asks for is taken over by a subclass of the window.
void SortSecondColumnByNumber(WindowHandle window) {
    // The previous window procedure lives in a shared_ptr that the lambda captures. It is only
    // known once SetWindowProc returns, and it must outlive this function.
    auto next = std::make_shared<WindowProc>();
    *next = SetWindowProc(
        window,
        [next](WindowHandle grid, uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
            // Only a sort request for column 1 is replaced: the lParam flag goes into the
            // GridSortC with the numeric comparison, and the request goes on as GVM_SORTITEMSWITH.
            // All other messages reach the previous procedure unchanged.
            if (message == GVM_SORTITEMS && wParam == 1) {
                GridSortC sort{CompareNumbers, 1, lParam != 0, 0};
                return (*next)(grid, GVM_SORTITEMSWITH, 0, reinterpret_cast<intptr_t>(&sort));
            }
            return (*next)(grid, message, wParam, lParam);
        });
}

// Reads one column from the first non-fixed row down, so the header text is left out.
std::vector<std::string> Column(const GridCtrlC& grid, int column) {
    std::vector<std::string> texts;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        texts.push_back(grid.GetItemText(row, column));
    }
    return texts;
}

// Row 1 starts just under the header, each further row is kRow lower, and the 3 puts the point
// inside the row. For row 2 that gives y = 22 + 18 + 3 = 43.
intptr_t RowPoint(int row, int32_t x = 5) {
    return MakePointParam(x, kHeader + (row - 1) * kRow + 3);
}

TEST(GridCtrl, SortedByAHeaderClickAndSelectedByRows) {
    ListsTestParentC parent;
    GridCtrlC grid =
        MakeListGrid(parent, 5122, {15, 26, 424, 230}, {{"File", 342}, {"Priority", 50}});
    ASSERT_NE(grid.GetWindow(), nullptr);
    SortSecondColumnByNumber(grid.GetWindow());
    const std::pair<const char*, const char*> rows[] = {
        {"b.jpg", "10"}, {"Z.jpg", "9"}, {"a.jpg", "2"}, {"c.jpg", "9"}};
    // Each row's column-0 data is its insertion row times 100, so after a sort the data tells
    // where a row came from: b.jpg 100, Z.jpg 200, a.jpg 300, c.jpg 400.
    for (const auto& [file, priority] : rows) {
        const int row = grid.InsertRow(file);
        grid.SetItemText(row, 1, priority);
        grid.SetItemData(row, 0, static_cast<intptr_t>(row * 100));
    }
    std::vector<std::tuple<uint32_t, int32_t, int32_t>> cells;
    // Keeps each notification's code, row and column, so the order of clicks and selection changes
    // can be compared as a whole.
    parent.onNotify = [&cells](NotifyHeaderC* header) -> intptr_t {
        const auto* record = reinterpret_cast<NmGridViewC*>(header);
        cells.emplace_back(header->code, record->row, record->column);
        return 0;
    };

    // Priority: 9 before 10, the two nines in the order they had.
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(350, 5));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"2", "9", "9", "10"}));
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"a.jpg", "Z.jpg", "c.jpg", "b.jpg"}));
    EXPECT_EQ(grid.GetSortColumn(), 1);
    EXPECT_TRUE(grid.GetSortAscending());
    // A second click on the same header turns the direction round.
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(350, 5));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"10", "9", "9", "2"}));
    EXPECT_FALSE(grid.GetSortAscending());
    // File by text, byte for byte: upper case before lower case.
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(5, 5));
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"Z.jpg", "a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_TRUE(grid.GetSortAscending());
    // After the text sort Z.jpg is row 1, and its data of 200 shows it was the second row
    // inserted.
    EXPECT_EQ(grid.GetItemData(1, 0), 200);

    // A click selects the whole row; Control adds a row.
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, RowPoint(2));
    // x = 360 is in the second column, so the focus goes to cell 4/1 while Control keeps row 2
    // selected.
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, MK_CONTROL, RowPoint(4, 360));
    EXPECT_TRUE(grid.IsCellSelected(2, 0));
    EXPECT_TRUE(grid.IsCellSelected(2, 1));
    EXPECT_TRUE(grid.IsCellSelected(4, 0));
    EXPECT_FALSE(grid.IsCellSelected(3, 0));
    // Two rows of two columns make four selected cells. The reported range spans rows 2 to 4 even
    // though row 3 is not selected.
    EXPECT_EQ(grid.GetSelectedCount(), 4);
    EXPECT_EQ(grid.GetSelectedCellRange(), (GridRangeC{2, 0, 4, 1}));
    int focusRow = 0;
    int focusColumn = 0;
    grid.GetFocusCell(&focusRow, &focusColumn);
    EXPECT_EQ(focusRow, 4);
    EXPECT_EQ(focusColumn, 1);
    // Each header click gives an NM_CLICK on row 0 of its column. Each row click gives a selection
    // change before and after, then its NM_CLICK.
    const std::vector<std::tuple<uint32_t, int32_t, int32_t>> expected = {
        {NM_CLICK, 0, 1},        {NM_CLICK, 0, 1},       {NM_CLICK, 0, 0},
        {GVN_SELCHANGING, 2, 0}, {GVN_SELCHANGED, 2, 0}, {NM_CLICK, 2, 0},
        {GVN_SELCHANGING, 4, 1}, {GVN_SELCHANGED, 4, 1}, {NM_CLICK, 4, 1}};
    EXPECT_EQ(cells, expected);

    // The selection and the focus go with their rows when the grid is sorted again.
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(5, 5));
    // Descending by name moves c.jpg, which held the focus at row 4, up to row 1, and moves a.jpg
    // from row 2 to row 3.
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"c.jpg", "b.jpg", "a.jpg", "Z.jpg"}));
    grid.GetFocusCell(&focusRow, &focusColumn);
    EXPECT_EQ(focusRow, 1);
    grid.SetItemBkColour(3, 1, 0x0000FF00);
    grid.SetItemFormat(0, 1, 0x8826);
    // The rect {15, 26, 424, 230} prints as 409 x 204, right minus left and bottom minus top. The
    // tree also shows the descending sort on column 0, rows 1 and 3 selected, each row's data, and
    // the colour and format set just above.
    EXPECT_EQ(PrintWindowTree(grid.GetWindow()),
              "MFCGridCtrl id=5122 \"\" [15,26 409x204] style=0x50010000\n"
              "  rows=5 columns=2 fixed=1/0 focus=1/1 sort=0 descending "
              "options=list-mode,header-sort,double-buffer,selection\n"
              "  widths=342,50\n"
              "  row 0 height=22 fixed: \"File\" \"Priority\"{format=0x8826}\n"
              "  row 1 height=18 selected: \"c.jpg\"{data=400} \"9\"\n"
              "  row 2 height=18: \"b.jpg\"{data=100} \"10\"\n"
              "  row 3 height=18 selected: \"a.jpg\"{data=300} \"2\"{bk=0x00FF00}\n"
              "  row 4 height=18: \"Z.jpg\"{data=200} \"9\"\n");
}

TEST(GridCtrl, RowsCanBeSelectedOnlyWhileSelectionIsAllowed) {
    ListsTestParentC parent;
    GridCtrlC grid =
        MakeListGrid(parent, 5122, {0, 0, 400, 200}, {{"File", 300}, {"Priority", 50}});
    for (const char* file : {"a", "b", "c"}) {
        grid.InsertRow(file);
    }
    grid.EnableSelection(false);
    // With selection off, the click, the cell state and the range are all ignored. The click still
    // sends NM_CLICK, which prints as code -2.
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, RowPoint(1));
    grid.SetItemState(2, 0, GVIS_SELECTED);
    EXPECT_FALSE(grid.SetSelectedRange({1, 0, 3, 1}));
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_EQ(parent.TakeNotifications(), Notifications{"notify 5122 -2"});

    grid.EnableSelection(true);
    // Rows 1 and 2 across both columns are four cells.
    EXPECT_TRUE(grid.SetSelectedRange({1, 0, 2, 1}));
    EXPECT_EQ(grid.GetSelectedCount(), 4);
    // Rows selected again one by one, as after a refresh.
    grid.SetItemState(3, 0, grid.GetItemState(3, 0) | GVIS_SELECTED);
    grid.SetItemState(3, 1, grid.GetItemState(3, 1) | GVIS_SELECTED);
    // The range grows to row 3 only once both of its cells carry GVIS_SELECTED.
    EXPECT_EQ(grid.GetSelectedCellRange(), (GridRangeC{1, 0, 3, 1}));
    // The header row is never selected and says it is fixed.
    EXPECT_TRUE(grid.SetSelectedRange({0, 0, 1, 1}));
    // The requested rows 0 to 1 shrink to row 1 alone.
    EXPECT_EQ(grid.GetSelectedCellRange(), (GridRangeC{1, 0, 1, 1}));
    EXPECT_EQ(grid.GetItemState(0, 0), GVIS_FIXED | GVIS_FIXEDROW);
    grid.EnableSelection(false);
    // Turning selection off also clears what was already selected.
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_TRUE(grid.SetSelectedRange({-1, -1, -1, -1}) == false);
}

TEST(GridCtrl, ScrollsToTheBottomAndKeepsTheRedrawSwitch) {
    ListsTestParentC parent;
    // Room for five rows under the header.
    GridCtrlC grid =
        MakeListGrid(parent, 5121, {0, 0, 300, kHeader + 5 * kRow}, {{"File", 150}, {"Size", 50}});
    for (int row = 0; row < 4; ++row) {
        grid.InsertRow("file" + std::to_string(row));
    }
    // Four rows need 72 pixels, which fits in the 90 below the header, so there is no vertical bar
    // yet.
    EXPECT_FALSE(grid.IsVisibleVScroll());
    for (int row = 4; row < 8; ++row) {
        grid.InsertRow("file" + std::to_string(row));
    }
    // Eight rows need 8 * 18 = 144 pixels against a page of 90. max is the last pixel, 143, and
    // the limit is 144 - 90 = 54, that is three rows.
    GridScrollInfoC info = grid.GetScrollInfo(SB_VERT);
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(info.page, 5 * kRow);
    EXPECT_EQ(info.max, 8 * kRow - 1);
    EXPECT_EQ(info.pos, 0);
    EXPECT_EQ(grid.GetScrollLimit(SB_VERT), 3 * kRow);
    SendMessage(grid.GetWindow(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 3 * kRow);
    // The second visible row is now the fifth row.
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, RowPoint(2));
    EXPECT_TRUE(grid.IsCellSelected(5, 0));
    // A line up moves by one row height, from 54 to 36.
    SendMessage(grid.GetWindow(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 2 * kRow);
    // A thumb position of 500 in the high word is clamped to the limit of 54.
    SendMessage(grid.GetWindow(), WM_VSCROLL, SB_THUMBPOSITION | (500u << 16), 0);
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 3 * kRow);
    // Making row 1 visible scrolls back to the top.
    EXPECT_TRUE(grid.EnsureVisible(1, 0));
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 0);
    // Down moves from row 5 to row 6 and selects the whole row. Row 6 lies just below the visible
    // rows 1 to 5, so the grid scrolls one row, to 18.
    SendMessage(grid.GetWindow(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(grid.IsCellSelected(6, 1));
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 1 * kRow);
    // The cells leave room for the bar.
    EXPECT_EQ(grid.GetScrollInfo(SB_HORZ).page, 300 - kGridScrollBarWidth);

    const intptr_t drawn = SendMessage(grid.GetWindow(), GVM_GETREDRAWCOUNT, 0, 0);
    // While redraw is off, RedrawRow leaves the count as it was and the tree prints redraw-off.
    // After it is turned back on, the three calls that follow add three to the count.
    grid.SetRedraw(false);
    grid.RedrawRow(1);
    EXPECT_EQ(SendMessage(grid.GetWindow(), GVM_GETREDRAWCOUNT, 0, 0), drawn);
    EXPECT_NE(PrintWindowTree(grid.GetWindow()).find(" redraw-off\n"), std::string::npos);
    grid.Invalidate();
    grid.SetRedraw(true);
    grid.RedrawRow(1);
    grid.Invalidate();
    EXPECT_EQ(SendMessage(grid.GetWindow(), GVM_GETREDRAWCOUNT, 0, 0), drawn + 3);

    // Deleting rows keeps the focus on its row and the position inside the rows left.
    EXPECT_TRUE(grid.DeleteRow(1));
    int focusRow = 0;
    int focusColumn = 0;
    grid.GetFocusCell(&focusRow, &focusColumn);
    // Deleting row 1 moves the focused row 6 up to 5, and that row still holds file5.
    EXPECT_EQ(focusRow, 5);
    EXPECT_EQ(grid.GetItemText(5, 0), "file5");
    SendMessage(grid.GetWindow(), WM_VSCROLL, SB_BOTTOM, 0);
    // After a scroll to the bottom, clearing the data rows leaves only the header, sets the
    // position back to 0 and drops the focus to -1.
    EXPECT_TRUE(grid.DeleteNonFixedRows());
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 0);
    grid.GetFocusCell(&focusRow, &focusColumn);
    EXPECT_EQ(focusRow, -1);
}

TEST(GridCtrl, BadInputGivesTheFailureResult) {
    ListsTestParentC parent;
    GridCtrlC empty(parent.AddChild("MFCGridCtrl", 0, 1, {0, 0, 100, 100}));
    // A grid with no columns takes no rows, so InsertRow returns -1.
    EXPECT_EQ(empty.InsertRow("no columns"), -1);
    GridCtrlC grid = MakeListGrid(parent, 2, {0, 0, 100, 100}, {{"A", 50}});
    grid.InsertRow("a");
    // Only rows 0 and 1 and column 0 exist, so this and every index below is out of range: setters
    // return false, and getters give empty text, 0 or -1.
    EXPECT_EQ(grid.InsertRow("beyond", 5), -1);
    EXPECT_FALSE(grid.DeleteRow(2));
    EXPECT_FALSE(grid.DeleteRow(-1));
    EXPECT_FALSE(grid.SetItemText(2, 0, "x"));
    EXPECT_FALSE(grid.SetItemText(1, 1, "x"));
    EXPECT_EQ(grid.GetItemText(1, -1), "");
    EXPECT_FALSE(grid.SetItemData(-1, 0, 1));
    EXPECT_EQ(grid.GetItemData(9, 0), 0);
    EXPECT_FALSE(grid.SetRowHeight(3, 10));
    EXPECT_EQ(grid.GetRowHeight(3), -1);
    EXPECT_FALSE(grid.SetColumnWidth(1, 10));
    EXPECT_EQ(grid.GetColumnWidth(1), -1);
    EXPECT_FALSE(grid.SetRowCount(-1));
    EXPECT_FALSE(grid.SortItems(3, true));
    EXPECT_FALSE(grid.SortItems(nullptr, -1, true));
    EXPECT_FALSE(grid.SetFocusCell(1, 4));
    EXPECT_FALSE(grid.RedrawRow(7));
    EXPECT_FALSE(grid.EnsureVisible(4, 0));
    // A message with a null item, bar 2 or option 99 returns 0.
    EXPECT_EQ(SendMessage(grid.GetWindow(), GVM_SETITEM, 0, 0), 0);
    EXPECT_EQ(SendMessage(grid.GetWindow(), GVM_GETSCROLLINFO, 2, 0), 0);
    EXPECT_EQ(SendMessage(grid.GetWindow(), GVM_SETOPTION, 99, 1), 0);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetItemText(1, 0), "a");
    // Clicks outside every cell do nothing.
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(80, 50));
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(-3, 25));
    // (80, 50) lies below row 1, which ends at 22 + 18 = 40, and (-3, 25) lies left of the grid.
    // Neither hits a cell, so nothing is selected or sent.
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_TRUE(parent.TakeNotifications().empty());

    // A parent that empties the grid while a click selects leaves nothing selected.
    parent.onNotify = [&grid](NotifyHeaderC* header) -> intptr_t {
        if (header->code == GVN_SELCHANGING) {
            grid.DeleteNonFixedRows();
        }
        return 0;
    };
    SendMessage(grid.GetWindow(), WM_LBUTTONDOWN, 0, RowPoint(1));
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    parent.onNotify = nullptr;
    // Once the window is destroyed, the wrapper reads no rows and refuses writes.
    DestroyWindow(grid.GetWindow());
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_FALSE(grid.SetItemText(1, 0, "gone"));
}

}  // namespace
}  // namespace platform
