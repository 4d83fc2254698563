/*
 * Tests the rebar control: laying out bands in rows, shrinking bands when narrow, the chevron
 * notification, hidden bands, moving and deleting bands, and refusing bad indexes. FrameC builds a
 * fresh frame holding a rebar with two bands, a plain child and a two-button toolbar. Its class
 * procedure records each WM_NOTIFY code, plus a chevron push's rectangle and application value, in
 * static fields that tests clear before the step they check. Expected layouts are compared as text
 * from PrintWindowTree.
 */
#include "platform/ui/rebar.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window_print.h"

namespace platform {
namespace {

// The frame: records the rebar's notifications.
struct FrameC {
    // Shared by every FrameC; the constructor clears only codes, so chevron and appParam keep
    // values from earlier pushes.
    static inline std::vector<uint32_t> codes;
    static inline RectC chevron;
    static inline intptr_t appParam = 0;

    static intptr_t Proc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NotifyHeaderC*>(lParam);
            codes.push_back(header->code);
            if (header->code == RBN_CHEVRONPUSHED) {
                // For this code the same lParam is read as the larger NmRebarChevronC.
                auto* push = reinterpret_cast<NmRebarChevronC*>(lParam);
                chevron = push->chevron;
                appParam = push->appParam;
            }
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

    WindowHandle window = nullptr;
    WindowHandle rebar = nullptr;
    WindowHandle links = nullptr;
    WindowHandle toolbar = nullptr;

    // A rebar 400 pixels wide with two bands: "Links" (a plain child, at least 50 x 20, asking
    // for 150) and a toolbar with two buttons (ideal width 300, asking for 250, with a chevron).
    FrameC() {
        // The static local registers both classes once; the child class just uses DefWindowProc.
        static const bool registered = RegisterWindowClass("RebarTestFrame", Proc) &&
                                       RegisterWindowClass("RebarTestChild", DefWindowProc);
        (void)registered;
        codes.clear();
        window = CreateWindow({"RebarTestFrame", "Frame", WS_VISIBLE, {0, 0, 400, 300}});
        rebar = CreateWindow(
            {kRebarClass,
             "",
             WS_CHILD | WS_VISIBLE | RBS_VARHEIGHT | RBS_BANDBORDERS | CCS_NODIVIDER | CCS_TOP,
             {0, 0, 400, 0},
             window,
             7});
        // Empty rectangles, because the rebar places its band children itself.
        links = CreateWindow({"RebarTestChild", "", WS_CHILD | WS_VISIBLE, {}, rebar, 10});
        toolbar = CreateWindow({kToolbarClass,
                                "",
                                WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | TBSTYLE_FLAT | CCS_NORESIZE |
                                    CCS_NOPARENTALIGN | CCS_NODIVIDER,
                                {},
                                rebar,
                                11});
        SendMessage(toolbar, TB_SETBITMAPSIZE, 0, MakeSizeParam(16, 16));
        SendMessage(toolbar, TB_SETPADDING, 0, MakeSizeParam(7, 6));
        // Neither button has an image; the print shows the first as 7 wide and the separator as 8.
        TbButtonC buttons[] = {{I_IMAGENONE, 1, TBSTATE_ENABLED, BTNS_AUTOSIZE, 0, -1},
                               {I_IMAGENONE, 2, TBSTATE_ENABLED, BTNS_SEP, 0, -1}};
        SendMessage(toolbar, TB_ADDBUTTONS, 2, reinterpret_cast<intptr_t>(buttons));
        RebarBandInfoC band;
        band.mask = RBBIM_TEXT | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID;
        band.text = "Links";
        band.child = links;
        band.cxMinChild = 50;
        band.cyMinChild = 20;
        band.cx = 150;
        band.id = 100;
        // Index -1 appends the band.
        SendMessage(rebar, RB_INSERTBAND, static_cast<uintptr_t>(-1),
                    reinterpret_cast<intptr_t>(&band));
        // The struct is reused, and only the fields named in the mask count, so the first band's
        // text is not applied to this one.
        band.mask =
            RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE;
        band.style = RBBS_USECHEVRON;
        band.child = toolbar;
        band.cxMinChild = 0;
        band.cyMinChild = 22;
        band.cx = 250;
        band.id = 101;
        band.cxIdeal = 300;
        SendMessage(rebar, RB_INSERTBAND, static_cast<uintptr_t>(-1),
                    reinterpret_cast<intptr_t>(&band));
    }
    ~FrameC() { DestroyWindow(window); }
};

TEST(Rebar, LaysOutBandsInRowsWithTheirChildren) {
    FrameC frame;
    // Row 0: "Links" has a 10-pixel gripper and its 26-pixel title + 4: header 40, width 150;
    // the toolbar's band takes the rest, 250, of which its gripper takes 10 and its chevron 14.
    // The row is 22 + 2 x 2 high.
    EXPECT_EQ(PrintWindowTree(frame.rebar),
              "ReBarWindow32 id=7 \"\" [0,0 400x26] style=0x50000641\n"
              "  bands=2 rows=1 height=26\n"
              "  band 0 id=100 style=0x0000 row=0 [0,0 150x26] header=40 min=50x20 ideal=0 "
              "child=RebarTestChild#10 \"Links\"\n"
              "  band 1 id=101 style=0x0200 row=0 [150,0 250x26] header=10 min=0x22 ideal=300 "
              "child=ToolbarWindow32#11 chevron\n"
              "  RebarTestChild id=10 \"\" [40,2 110x20] style=0x50000000\n"
              "  ToolbarWindow32 id=11 \"\" [160,2 226x22] style=0x5000184C\n"
              "    buttons=2 button=23x22 bitmap=16x16 padding=7x6 exstyle=0x00 hot=-1\n"
              "    0 id=1 image=-2 style=0x10 state=0x04 [0,0 7x22]\n"
              "    1 id=2 image=-2 style=0x01 state=0x04 [7,0 8x22]\n");
    EXPECT_EQ(SendMessage(frame.rebar, RB_GETBARHEIGHT, 0, 0), 26);
    EXPECT_EQ(SendMessage(frame.rebar, RB_GETROWCOUNT, 0, 0), 1);

    // A break puts the toolbar's band on a row of its own, wide enough for its ideal width;
    // each row is as high as its own bands.
    const int32_t index = FindRebarBandOfChild(frame.rebar, frame.toolbar);
    ASSERT_EQ(index, 1);
    RebarBandInfoC info;
    info.mask = RBBIM_STYLE;
    // Only the fields named in the mask are filled in.
    ASSERT_TRUE(SendMessage(frame.rebar, RB_GETBANDINFO, index, reinterpret_cast<intptr_t>(&info)));
    // OR keeps RBBS_USECHEVRON, which is why the style then prints as 0x0201.
    info.style |= RBBS_BREAK;
    FrameC::codes.clear();
    ASSERT_TRUE(SendMessage(frame.rebar, RB_SETBANDINFO, index, reinterpret_cast<intptr_t>(&info)));
    // Moving the band to a new row sent just one height change.
    EXPECT_EQ(FrameC::codes, std::vector<uint32_t>{RBN_HEIGHTCHANGE});
    // Row 0 is 20+2x2=24 high and row 1 starts at 24+2=26, for 52 in all. Links now spans
    // 400-40=360. With its ideal 300 fitting in 400, band 1 shows no chevron.
    const std::string rows =
        "ReBarWindow32 id=7 \"\" [0,0 400x52] style=0x50000641\n"
        "  bands=2 rows=2 height=52\n"
        "  band 0 id=100 style=0x0000 row=0 [0,0 400x24] header=40 min=50x20 ideal=0 "
        "child=RebarTestChild#10 \"Links\"\n"
        "  band 1 id=101 style=0x0201 row=1 [0,26 400x26] header=10 min=0x22 ideal=300 "
        "child=ToolbarWindow32#11\n"
        "  RebarTestChild id=10 \"\" [40,2 360x20] style=0x50000000\n";
    EXPECT_EQ(PrintWindowTree(frame.rebar).substr(0, rows.size()), rows);
    // The toolbar spans from just past the 10-pixel gripper to 400, and from 28 to 50.
    EXPECT_EQ(GetWindowRect(frame.toolbar), (RectC{10, 28, 400, 50}));
    // Without RBS_VARHEIGHT every row is as high as the highest.
    SetWindowStyle(frame.rebar, GetWindowStyle(frame.rebar) & ~RBS_VARHEIGHT);
    // WM_SIZE makes the rebar lay out again under the new style.
    SendMessage(frame.rebar, WM_SIZE, 0, 0);
    // Both rows are now 26 high, with 2 pixels between them.
    EXPECT_EQ(SendMessage(frame.rebar, RB_GETBARHEIGHT, 0, 0), 26 + 2 + 26);
    EXPECT_EQ(SendMessage(frame.rebar, RB_GETROWHEIGHT, 0, 0), 26);
    info.mask = RBBIM_SIZE | RBBIM_HEADERSIZE;
    ASSERT_TRUE(SendMessage(frame.rebar, RB_GETBANDINFO, 0, reinterpret_cast<intptr_t>(&info)));
    // Band 0 now fills its row's 400 pixels, and its header stays 40.
    EXPECT_EQ(info.cx, 400u);
    EXPECT_EQ(info.cxHeader, 40u);
}

TEST(Rebar, NarrowRowsShrinkBandsFromTheLastDownToTheirMinimum) {
    FrameC frame;
    MoveWindow(frame.rebar, {0, 0, 200, 26});
    RectC rect;
    ASSERT_TRUE(SendMessage(frame.rebar, RB_GETRECT, 0, reinterpret_cast<intptr_t>(&rect)));
    // At width 200, band 0 keeps its 150 and band 1 shrinks to the remaining 50.
    EXPECT_EQ(rect, (RectC{0, 0, 150, 26}));
    ASSERT_TRUE(SendMessage(frame.rebar, RB_GETRECT, 1, reinterpret_cast<intptr_t>(&rect)));
    EXPECT_EQ(rect, (RectC{150, 0, 200, 26}));
    MoveWindow(frame.rebar, {0, 0, 60, 26});
    // Both bands at their minimum (90 and 10) overhang the row.
    ASSERT_TRUE(SendMessage(frame.rebar, RB_GETRECT, 1, reinterpret_cast<intptr_t>(&rect)));
    // Band 0's minimum is its 40 header plus 50, and band 1's is its 10-pixel gripper. Band 1
    // therefore sits at 90 to 100, past the 60-pixel row.
    EXPECT_EQ(rect, (RectC{90, 0, 100, 26}));
    // At its minimum, band 1 leaves its toolbar no width.
    EXPECT_EQ(GetWindowRect(frame.toolbar).Width(), 0);
}

TEST(Rebar, ChevronHiddenBandsAndBadIndexes) {
    FrameC frame;
    FrameC::codes.clear();
    EXPECT_EQ(SendMessage(frame.rebar, RB_PUSHCHEVRON, 1, 42), 0);
    EXPECT_EQ(FrameC::codes, std::vector<uint32_t>{RBN_CHEVRONPUSHED});
    // The chevron is the last 14 pixels of band 1, which ends at 400; 42 comes back as the
    // application value.
    EXPECT_EQ(FrameC::chevron, (RectC{386, 0, 400, 26}));
    EXPECT_EQ(FrameC::appParam, 42);
    FrameC::codes.clear();
    SendMessage(frame.rebar, RB_PUSHCHEVRON, 0, 0);  // no chevron on that band
    EXPECT_TRUE(FrameC::codes.empty());

    // This hides band 0, so its rectangle is refused and band 1 takes the whole row.
    ASSERT_TRUE(SendMessage(frame.rebar, RB_SHOWBAND, 0, 0));
    RectC rect;
    EXPECT_FALSE(SendMessage(frame.rebar, RB_GETRECT, 0, reinterpret_cast<intptr_t>(&rect)));
    ASSERT_TRUE(SendMessage(frame.rebar, RB_GETRECT, 1, reinterpret_cast<intptr_t>(&rect)));
    EXPECT_EQ(rect, (RectC{0, 0, 400, 26}));
    // RB_IDTOINDEX maps a band id to its index, or -1 for an unknown id.
    EXPECT_EQ(SendMessage(frame.rebar, RB_IDTOINDEX, 101, 0), 1);
    EXPECT_EQ(SendMessage(frame.rebar, RB_IDTOINDEX, 5, 0), -1);
    RebarBandInfoC info;
    // With two bands, 2 and 9 are out of range; inserting with no band info fails too.
    EXPECT_FALSE(SendMessage(frame.rebar, RB_GETBANDINFO, 2, reinterpret_cast<intptr_t>(&info)));
    EXPECT_FALSE(SendMessage(frame.rebar, RB_SETBANDINFO, 9, reinterpret_cast<intptr_t>(&info)));
    EXPECT_FALSE(SendMessage(frame.rebar, RB_DELETEBAND, 2, 0));
    EXPECT_FALSE(SendMessage(frame.rebar, RB_INSERTBAND, 0, 0));
    EXPECT_EQ(FindRebarBandOfChild(frame.rebar, frame.window), -1);
    EXPECT_EQ(FindRebarBandOfChild(frame.rebar, nullptr), -1);
    // Moving band 1 to index 0 puts the toolbar's band first.
    ASSERT_TRUE(SendMessage(frame.rebar, RB_MOVEBAND, 1, 0));
    EXPECT_EQ(FindRebarBandOfChild(frame.rebar, frame.toolbar), 0);
    ASSERT_TRUE(SendMessage(frame.rebar, RB_DELETEBAND, 0, 0));
    EXPECT_EQ(SendMessage(frame.rebar, RB_GETBANDCOUNT, 0, 0), 1);
    // A copy of the rebar's handle is kept to probe it after its frame is gone.
    WindowHandle rebar = frame.rebar;
    DestroyWindow(frame.window);
    EXPECT_EQ(FindRebarBandOfChild(rebar, frame.toolbar), -1);
    // The stale handle finds no band and reports a count of 0.
    EXPECT_EQ(SendMessage(rebar, RB_GETBANDCOUNT, 0, 0), 0);
}

}  // namespace
}  // namespace platform
