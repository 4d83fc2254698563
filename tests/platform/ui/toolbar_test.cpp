/*
 * Builds a toolbar the way the toolbar host does and checks its layout, clicks, drop-downs, hot
 * item, custom drawing, tooltips and refusal of bad input. The toolbar sits under a registered
 * parent window whose procedure records commands and the drop-down, hot-item and custom-draw
 * notifications. ParentC keeps that record and its answers in static members shared by every
 * instance, and resets them whenever one is constructed. A test therefore reads ParentC::events
 * directly and sets the answers before it acts. BandToolbarC owns the parent, the toolbar, the
 * bitmaps and the image lists; tests send messages through Send, with mouse points packed by At.
 */
#include "platform/ui/toolbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/disabled_image.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window_print.h"

namespace platform {
namespace {

// Resource 210 (graphics_data/strip.bmp): two 16 x 16 images, the first a red square inside a
// border of 0x00E2F0F0, the second a checkerboard.
constexpr ColorRef kKey = 0x00E2F0F0;

// The parent: records what its toolbar tells it and answers as a test asks.
struct ParentC {
    // A WM_COMMAND is stored with code 0 and its notification code in flags; for a hot-item
    // change, rect.left carries the old id.
    struct EventC {
        uint32_t code;
        int32_t id;
        RectC rect;
        uint32_t flags;
    };
    // These are static so Proc, a plain function with no instance, can reach them; since each
    // ParentC constructor resets them, only the newest parent's record counts.
    static inline std::vector<EventC> events;
    // Proc returns this for TBN_HOTITEMCHANGE, and a nonzero value refuses the change.
    static inline intptr_t hotAnswer = 0;
    // prepaintAnswer answers the whole-bar custom-draw stages and itemAnswer the per-item ones,
    // chosen by the CDDS_ITEM bit.
    static inline intptr_t prepaintAnswer = CDRF_DODEFAULT;
    static inline intptr_t itemAnswer = CDRF_DODEFAULT;
    // The text Proc gives for tool id 3; every other id gets an empty text.
    static inline std::string tip;
    // When set, a drop-down makes the parent delete the button at index 4 in the middle of the
    // notification.
    static inline bool deleteOnDrop = false;

    static intptr_t Proc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        if (message == WM_COMMAND) {
            events.push_back({0, static_cast<int32_t>(CommandId(wParam)), {}, CommandCode(wParam)});
            return 0;
        }
        // Everything except WM_COMMAND and WM_NOTIFY goes to the default procedure.
        if (message != WM_NOTIFY) {
            return DefWindowProc(window, message, wParam, lParam);
        }
        auto* header = reinterpret_cast<NotifyHeaderC*>(lParam);
        if (header->code == TBN_DROPDOWN) {
            // The same lParam is read again as the structure that belongs to each notification
            // code.
            auto* drop = reinterpret_cast<NmToolbarC*>(lParam);
            events.push_back({header->code, drop->item, drop->buttonRect, drop->button.state});
            if (deleteOnDrop) {
                // This deletes the last button, the whole drop-down with id 5, while the toolbar
                // is still handling its click, and answers as if the button were pressed.
                SendMessage(header->windowFrom, TB_DELETEBUTTON, 4, 0);
                return TBDDRET_TREATPRESSED;
            }
            return TBDDRET_DEFAULT;
        }
        if (header->code == TBN_HOTITEMCHANGE) {
            auto* hot = reinterpret_cast<NmTbHotItemC*>(lParam);
            // EventC has no field for the old id, so it is kept in rect.left, where the hot-item
            // test reads it.
            events.push_back({header->code, hot->idNew, {hot->idOld, 0, 0, 0}, hot->flags});
            return hotAnswer;
        }
        if (header->code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NmCustomDrawC*>(lParam);
            events.push_back({draw->drawStage, static_cast<int32_t>(draw->itemSpec), draw->rect,
                              draw->itemState});
            return (draw->drawStage & CDDS_ITEM) != 0 ? itemAnswer : prepaintAnswer;
        }
        if (header->code == TTN_GETDISPINFO) {
            // An empty answer, which every id but 3 gets and 3 gets too while tip is empty, leaves
            // the tooltip to its own text; the tooltip test shows that is the button's hidden
            // text.
            reinterpret_cast<NmTtDispInfoC*>(lParam)->text =
                header->idFrom == 3 ? tip : std::string();
            return 0;
        }
        return 0;
    }

    WindowHandle window = nullptr;
    ParentC() {
        // The static local registers the class once per process, on the first construction.
        static const bool registered = RegisterWindowClass("ToolbarTestParent", Proc);
        (void)registered;
        // All shared state is reset here, so a test starts with no events and default answers,
        // whatever earlier tests set.
        events.clear();
        hotAnswer = 0;
        prepaintAnswer = CDRF_DODEFAULT;
        itemAnswer = CDRF_DODEFAULT;
        tip.clear();
        deleteOnDrop = false;
        window = CreateWindow({"ToolbarTestParent", "Frame", WS_VISIBLE, {0, 0, 400, 60}});
    }
    ~ParentC() { DestroyWindow(window); }
};

// The host's styles: flat, transparent list buttons with tooltips, neither resized nor placed by
// the parent.
constexpr uint32_t kBandStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | TBSTYLE_TRANSPARENT | TBSTYLE_LIST |
    TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_TOP;

// Shorthand for SendMessage, with zeros for parameters the message does not use.
intptr_t Send(WindowHandle window, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return SendMessage(window, message, wParam, lParam);
}

template <typename T>
intptr_t Ptr(T* p) {
    return reinterpret_cast<intptr_t>(p);
}

// Packs a client point into the lParam of a mouse message.
intptr_t At(int32_t x, int32_t y) {
    return MakeSizeParam(x, y);
}

// A toolbar of the kind the toolbar host makes, with its images, strings and five buttons: a
// drop-down with its text shown, a separator, a button whose text is only its tip, a check button
// showing its text, and a whole drop-down without an image.
struct BandToolbarC {
    ParentC parent;
    WindowHandle toolbar = nullptr;
    BitmapHandle strip = nullptr;
    BitmapHandle greyStrip = nullptr;
    ImageListHandle images = nullptr;
    ImageListHandle disabled = nullptr;

    BandToolbarC() {
        // The toolbar is created with zero size; the layout tests move it to a real width
        // themselves.
        toolbar = CreateWindow({kToolbarClass, "", kBandStyle, {0, 0, 0, 0}, parent.window, 0});
        // TBSTYLE_EX_DRAWDDARROWS gives split drop-downs a separate arrow part, and
        // TBSTYLE_EX_MIXEDBUTTONS draws text only for buttons with BTNS_SHOWTEXT, leaving the rest
        // as tips.
        Send(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
        strip = LoadBitmap(nullptr, 210);
        // The greyed copy of the strip is keyed on the same border colour and fills the disabled
        // list, so each image index means the same picture in both lists.
        greyStrip = MakeDisabledBitmap(strip, kKey);
        images = ImageListCreate(16, 16, ILC_COLOR32 | ILC_MASK, 0, 50);
        disabled = ImageListCreate(16, 16, ILC_COLOR32 | ILC_MASK, 0, 50);
        ImageListAddMasked(images, strip, kKey);
        ImageListAddMasked(disabled, greyStrip, kKey);
        // A 16 by 16 bitmap plus padding of 7 by 6 gives the 23 by 22 button size checked later.
        Send(toolbar, TB_SETBITMAPSIZE, 0, MakeSizeParam(16, 16));
        Send(toolbar, TB_SETIMAGELIST, 0, Ptr(images));
        Send(toolbar, TB_SETDISABLEDIMAGELIST, 0, Ptr(disabled));
        Send(toolbar, TB_SETPADDING, 0, MakeSizeParam(7, 6));
        // TB_ADDSTRING returns the index of the added string, and each button names its text by
        // that index.
        const intptr_t play = Send(toolbar, TB_ADDSTRING, 0, Ptr("Download"));
        const intptr_t next = Send(toolbar, TB_ADDSTRING, 0, Ptr("Next File"));
        const intptr_t fit = Send(toolbar, TB_ADDSTRING, 0, Ptr("Fit"));
        const intptr_t logo = Send(toolbar, TB_ADDSTRING, 0, Ptr("Menu"));
        // Each entry gives the image, command id, state, style, a zero and the string index.
        // Button id 4 starts disabled with state 0, and the separator's image value, 1, serves as
        // its width.
        TbButtonC buttons[] = {
            {0, 1, TBSTATE_ENABLED, BTNS_DROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT, 0, play},
            {1, 2, 0, BTNS_SEP, 0, -1},
            {1, 3, TBSTATE_ENABLED, BTNS_AUTOSIZE, 0, next},
            {0, 4, 0, BTNS_AUTOSIZE | BTNS_CHECK | BTNS_SHOWTEXT, 0, fit},
            {I_IMAGENONE, 5, TBSTATE_ENABLED, BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT, 0,
             logo},
        };
        // wParam gives the number of entries in the array.
        Send(toolbar, TB_ADDBUTTONS, 5, Ptr(buttons));
    }
    // The parent window goes first, taking its child toolbar with it, before the image lists and
    // bitmaps the toolbar drew from are released.
    ~BandToolbarC() {
        DestroyWindow(parent.window);
        ImageListDestroy(images);
        ImageListDestroy(disabled);
        DeleteBitmap(strip);
        DeleteBitmap(greyStrip);
    }
};

TEST(Toolbar, LaysOutButtonsFromTextMetrics) {
    BandToolbarC band;
    MoveWindow(band.toolbar, {0, 0, 400, 22});
    // Widths: "Download" is 48 pixels: 7 + 16 + 4 + 48 + 14 (arrow) = 89; the separator its
    // 1; the tip-only button 7 + 16 = 23; "Fit" 12: 7 + 16 + 4 + 12 = 39; "Menu" 27 without an
    // image: 7 + 27 + 14 = 48. The row is 16 + 6 = 22 high.
    EXPECT_EQ(PrintWindowTree(band.parent.window),
              "ToolbarTestParent id=0 \"Frame\" [0,0 400x60] style=0x10000000\n"
              "  ToolbarWindow32 id=0 \"\" [0,0 400x22] style=0x5401994D\n"
              "    buttons=5 button=23x22 bitmap=16x16 padding=7x6 exstyle=0x09 hot=-1\n"
              "    0 id=1 image=0 style=0x58 state=0x04 [0,0 89x22] \"Download\"\n"
              "    1 id=2 image=1 style=0x01 state=0x00 [89,0 1x22]\n"
              "    2 id=3 image=1 style=0x10 state=0x04 [90,0 23x22] \"Next File\" (tip)\n"
              "    3 id=4 image=0 style=0x52 state=0x00 [113,0 39x22] \"Fit\"\n"
              "    4 id=5 image=-2 style=0xD0 state=0x04 [152,0 48x22] \"Menu\"\n");
    SizeC size;
    // The largest size is the sum of the widths, 89 + 1 + 23 + 39 + 48 = 200, by the row height of
    // 22.
    ASSERT_TRUE(Send(band.toolbar, TB_GETMAXSIZE, 0, Ptr(&size)));
    EXPECT_EQ(size, (SizeC{200, 22}));
    RectC rect;
    // Here wParam is an index; the arrow of the first button is its rightmost 14 pixels, from 89 -
    // 14 = 75 to 89.
    ASSERT_TRUE(Send(band.toolbar, TB_GETITEMDROPDOWNRECT, 0, Ptr(&rect)));
    EXPECT_EQ(rect, (RectC{75, 0, 89, 22}));
    // Index 2 is not a drop-down, so it has no arrow rectangle.
    EXPECT_FALSE(Send(band.toolbar, TB_GETITEMDROPDOWNRECT, 2, Ptr(&rect)));
    // The width is the bitmap's 16 plus a padding of 7; the height is 16 plus 6.
    EXPECT_EQ(SizeFromParam(Send(band.toolbar, TB_GETBUTTONSIZE)), (SizeC{23, 22}));
}

TEST(Toolbar, ButtonInfoWidthsAndHiddenButtonsChangeTheLayout) {
    BandToolbarC band;
    TbButtonInfoC info;
    // Without TBIF_BYINDEX, wParam is a command id, so 2 here is the separator; with that flag
    // below, 3 is an index: the check button whose id is 4.
    info.mask = TBIF_SIZE;
    info.cx = 6;
    ASSERT_TRUE(Send(band.toolbar, TB_SETBUTTONINFO, 2, Ptr(&info)));
    info.mask = TBIF_BYINDEX | TBIF_TEXT | TBIF_STYLE;
    info.text = "Fit Picture";
    info.style = BTNS_AUTOSIZE | BTNS_CHECK | BTNS_SHOWTEXT;
    ASSERT_TRUE(Send(band.toolbar, TB_SETBUTTONINFO, 3, Ptr(&info)));
    // TB_HIDEBUTTON takes a command id, so this hides the tip-only button, id 3.
    ASSERT_TRUE(Send(band.toolbar, TB_HIDEBUTTON, 3, 1));
    RectC rect;
    // The separator (id 2) is now 6 wide, the button with id 3 hidden, and "Fit Picture" 49.
    ASSERT_TRUE(Send(band.toolbar, TB_GETRECT, 4, Ptr(&rect)));
    EXPECT_EQ(rect, (RectC{95, 0, 95 + 7 + 16 + 4 + 49, 22}));
    // TB_GETRECT takes a command id and TB_GETITEMRECT an index; index 2 is the hidden button,
    // which has no rectangle.
    EXPECT_FALSE(Send(band.toolbar, TB_GETITEMRECT, 2, Ptr(&rect)));  // hidden
    ASSERT_TRUE(Send(band.toolbar, TB_HIDEBUTTON, 3, 0));
    ASSERT_TRUE(Send(band.toolbar, TB_GETRECT, 4, Ptr(&rect)));
    // Shown again, the 23-pixel button with id 3 sits between the separator and button id 4.
    EXPECT_EQ(rect.left, 95 + 23);
    TbButtonInfoC read;
    read.mask = TBIF_TEXT | TBIF_SIZE | TBIF_STATE;
    // TB_GETBUTTONINFO returns the button's index, 3 for id 4, and fills the requested fields; its
    // width is 7 + 16 + 4 + 49 = 76, and an unknown id gives -1.
    EXPECT_EQ(Send(band.toolbar, TB_GETBUTTONINFO, 4, Ptr(&read)), 3);
    EXPECT_EQ(read.text, "Fit Picture");
    EXPECT_EQ(read.cx, 76);
    EXPECT_EQ(Send(band.toolbar, TB_GETBUTTONINFO, 99, Ptr(&read)), -1);
    // An ampersand marks a key and is not drawn, unless the button has no prefixes.
    info.mask = TBIF_BYINDEX | TBIF_TEXT;
    info.text = "&Fit && Picture";
    ASSERT_TRUE(Send(band.toolbar, TB_SETBUTTONINFO, 3, Ptr(&info)));
    ASSERT_TRUE(Send(band.toolbar, TB_GETRECT, 4, Ptr(&rect)));
    EXPECT_EQ(rect.Width(), 7 + 16 + 4 + 59);  // "Fit & Picture"
    info.mask = TBIF_BYINDEX | TBIF_STYLE;
    info.style = BTNS_AUTOSIZE | BTNS_CHECK | BTNS_SHOWTEXT | BTNS_NOPREFIX;
    ASSERT_TRUE(Send(band.toolbar, TB_SETBUTTONINFO, 3, Ptr(&info)));
    ASSERT_TRUE(Send(band.toolbar, TB_GETRECT, 4, Ptr(&rect)));
    EXPECT_EQ(rect.Width(), 7 + 16 + 4 + 73);  // "&Fit && Picture"
    // The bigger the padding, the bigger the buttons.
    Send(band.toolbar, TB_SETPADDING, 0, MakeSizeParam(7, 8));
    // The button height follows the vertical padding: 16 + 8 = 24.
    EXPECT_EQ(SizeFromParam(Send(band.toolbar, TB_GETBUTTONSIZE)).cy, 24);
}

TEST(Toolbar, ClicksCommandsAndChecks) {
    BandToolbarC band;
    // Button id 4 starts disabled, so it is enabled here before it can be clicked.
    ASSERT_TRUE(Send(band.toolbar, TB_ENABLEBUTTON, 4, 1));
    // (120, 5) lies in button id 4, which runs from 113 to 152; it shows pressed only while the
    // mouse button is down.
    Send(band.toolbar, WM_LBUTTONDOWN, 0, At(120, 5));
    EXPECT_TRUE(Send(band.toolbar, TB_ISBUTTONPRESSED, 4));
    // A release inside the same button toggles the check and sends one WM_COMMAND.
    Send(band.toolbar, WM_LBUTTONUP, 0, At(121, 6));
    EXPECT_FALSE(Send(band.toolbar, TB_ISBUTTONPRESSED, 4));
    EXPECT_TRUE(Send(band.toolbar, TB_ISBUTTONCHECKED, 4));
    // Released outside the button: no command.
    Send(band.toolbar, WM_LBUTTONDOWN, 0, At(95, 5));
    Send(band.toolbar, WM_LBUTTONUP, 0, At(300, 5));
    // A disabled button and a separator do nothing.
    Send(band.toolbar, TB_ENABLEBUTTON, 3, 0);
    Send(band.toolbar, WM_LBUTTONDOWN, 0, At(95, 5));
    Send(band.toolbar, WM_LBUTTONUP, 0, At(95, 5));
    // (89, 5) is the one-pixel separator.
    Send(band.toolbar, WM_LBUTTONDOWN, 0, At(89, 5));
    Send(band.toolbar, WM_LBUTTONUP, 0, At(89, 5));
    // Of all these clicks, only the first gave a command, and it came from id 4.
    ASSERT_EQ(ParentC::events.size(), 1u);
    EXPECT_EQ(ParentC::events[0].code, 0u);
    EXPECT_EQ(ParentC::events[0].id, 4);
    EXPECT_FALSE(Send(band.toolbar, TB_ISBUTTONENABLED, 3));
}

TEST(Toolbar, DropDownsTellTheParentTheButtonAndItsRectangle) {
    BandToolbarC band;
    // The text part of a split drop-down is an ordinary button; its arrow drops it down.
    Send(band.toolbar, WM_LBUTTONDOWN, 0, At(10, 5));
    Send(band.toolbar, WM_LBUTTONUP, 0, At(10, 5));
    Send(band.toolbar, WM_LBUTTONDOWN, 0, At(80, 5));
    Send(band.toolbar, WM_LBUTTONUP, 0, At(80, 5));
    // A whole drop-down drops down wherever it is pressed.
    Send(band.toolbar, WM_LBUTTONDOWN, 0, At(160, 5));
    Send(band.toolbar, WM_LBUTTONUP, 0, At(160, 5));
    ASSERT_EQ(ParentC::events.size(), 3u);
    EXPECT_EQ(ParentC::events[0].code, 0u);
    EXPECT_EQ(ParentC::events[1].code, TBN_DROPDOWN);
    EXPECT_EQ(ParentC::events[1].id, 1);
    // The drop-down reports the whole button's rectangle, not only its arrow, and the button is
    // pressed while the parent handles it.
    EXPECT_EQ(ParentC::events[1].rect, (RectC{0, 0, 89, 22}));
    EXPECT_EQ(ParentC::events[1].flags & TBSTATE_PRESSED, TBSTATE_PRESSED);
    EXPECT_EQ(ParentC::events[2].code, TBN_DROPDOWN);
    EXPECT_EQ(ParentC::events[2].id, 5);
    EXPECT_EQ(ParentC::events[2].rect, (RectC{152, 0, 200, 22}));
    // After TBDDRET_DEFAULT, the whole drop-down is not left pressed.
    EXPECT_FALSE(Send(band.toolbar, TB_ISBUTTONPRESSED, 5));
    // A parent that deletes the button while it handles the drop-down.
    ParentC::deleteOnDrop = true;
    Send(band.toolbar, WM_LBUTTONDOWN, 0, At(160, 5));
    Send(band.toolbar, WM_LBUTTONUP, 0, At(160, 5));
    // The button went away during its own notification, and the toolbar carries on with four
    // buttons and no id 5.
    EXPECT_EQ(Send(band.toolbar, TB_BUTTONCOUNT), 4);
    EXPECT_EQ(Send(band.toolbar, TB_COMMANDTOINDEX, 5), -1);
}

TEST(Toolbar, HotItemFollowsTheMouseUnlessTheParentRefuses) {
    BandToolbarC band;
    // (100, 5) is in button id 3, at index 2; TB_GETHOTITEM answers with an index.
    Send(band.toolbar, WM_MOUSEMOVE, 0, At(100, 5));
    EXPECT_EQ(Send(band.toolbar, TB_GETHOTITEM), 2);
    Send(band.toolbar, WM_MOUSEMOVE, 0, At(101, 5));  // the same button: no notification
    Send(band.toolbar, WM_MOUSEMOVE, 0, At(10, 5));
    ParentC::hotAnswer = 1;
    // The parent refuses the change to id 5, so index 0 stays hot, yet the refused change is still
    // recorded.
    Send(band.toolbar, WM_MOUSEMOVE, 0, At(160, 5));
    EXPECT_EQ(Send(band.toolbar, TB_GETHOTITEM), 0);
    ParentC::hotAnswer = 0;
    // Outside the buttons nothing is hot.
    Send(band.toolbar, WM_MOUSEMOVE, 0, At(300, 5));
    EXPECT_EQ(Send(band.toolbar, TB_GETHOTITEM), -1);
    Send(band.toolbar, WM_MOUSEMOVE, 0, At(100, 5));
    // Leaving the window clears the hot item and sends a leaving notification.
    Send(band.toolbar, WM_MOUSELEAVE);
    EXPECT_EQ(Send(band.toolbar, TB_GETHOTITEM), -1);
    // TB_SETHOTITEM takes an index and returns the previous hot index; a change made this way is
    // reported with HICF_OTHER rather than HICF_MOUSE.
    EXPECT_EQ(Send(band.toolbar, TB_SETHOTITEM, 4), -1);
    EXPECT_EQ(Send(band.toolbar, TB_SETHOTITEM, 1), 4);  // a separator is never hot
    EXPECT_EQ(Send(band.toolbar, TB_GETHOTITEM), -1);
    // One entry per change, in order; the refused move from id 1 to 5 is the third. idOld is 0
    // when nothing was hot before, and idNew is 0 when nothing is hot after.
    struct ExpectedC {
        int32_t idOld, idNew;
        uint32_t flags;
    } expected[] = {
        {0, 3, HICF_MOUSE | HICF_ENTERING},
        {3, 1, HICF_MOUSE},
        {1, 5, HICF_MOUSE},
        {1, 0, HICF_MOUSE | HICF_LEAVING},
        {0, 3, HICF_MOUSE | HICF_ENTERING},
        {3, 0, HICF_MOUSE | HICF_LEAVING},
        {0, 5, HICF_OTHER | HICF_ENTERING},
        {5, 0, HICF_OTHER | HICF_LEAVING},
    };
    ASSERT_EQ(ParentC::events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(ParentC::events[i].code, TBN_HOTITEMCHANGE);
        EXPECT_EQ(ParentC::events[i].rect.left, expected[i].idOld) << i;
        EXPECT_EQ(ParentC::events[i].id, expected[i].idNew) << i;
        EXPECT_EQ(ParentC::events[i].flags, expected[i].flags) << i;
    }
}

TEST(Toolbar, CustomDrawStagesAndImagesDrawnPixelByPixel) {
    BandToolbarC band;
    MoveWindow(band.toolbar, {0, 0, 210, 22});
    BitmapHandle canvas = CreateBitmap(210, 22);
    DcHandle dc = CreateCompatibleDC(nullptr);
    SelectBitmap(dc, canvas);
    FillRect(dc, {0, 0, 210, 22}, 0);
    // Asking for item and post-paint notifications makes each button, the separator included, give
    // a pre-paint and a post-paint stage between the bar's own two.
    ParentC::prepaintAnswer = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    ParentC::itemAnswer = CDRF_NOTIFYPOSTPAINT;
    // This makes index 2, id 3, hot; the hot-item notification it causes is then cleared, so only
    // drawing stages are recorded.
    Send(band.toolbar, TB_SETHOTITEM, 2);
    ParentC::events.clear();
    // WM_PRINTCLIENT paints the toolbar into dc, whose bitmap was filled with 0 first.
    Send(band.toolbar, WM_PRINTCLIENT, reinterpret_cast<uintptr_t>(dc));
    std::vector<std::pair<uint32_t, int32_t>> stages;
    for (const auto& e : ParentC::events) {
        stages.emplace_back(e.code, e.id);
    }
    EXPECT_EQ(stages, (std::vector<std::pair<uint32_t, int32_t>>{{CDDS_PREPAINT, 0},
                                                                 {CDDS_ITEMPREPAINT, 1},
                                                                 {CDDS_ITEMPOSTPAINT, 1},
                                                                 {CDDS_ITEMPREPAINT, 2},
                                                                 {CDDS_ITEMPOSTPAINT, 2},
                                                                 {CDDS_ITEMPREPAINT, 3},
                                                                 {CDDS_ITEMPOSTPAINT, 3},
                                                                 {CDDS_ITEMPREPAINT, 4},
                                                                 {CDDS_ITEMPOSTPAINT, 4},
                                                                 {CDDS_ITEMPREPAINT, 5},
                                                                 {CDDS_ITEMPOSTPAINT, 5},
                                                                 {CDDS_POSTPAINT, 0}}));
    // events[5] is the item pre-paint of id 3, flagged hot; events[7] is that of id 4, flagged
    // disabled and carrying its layout rectangle.
    EXPECT_EQ(ParentC::events[5].flags, CDIS_HOT);
    EXPECT_EQ(ParentC::events[7].flags, CDIS_DISABLED);
    EXPECT_EQ(ParentC::events[7].rect, (RectC{113, 0, 152, 22}));
    // Button 4 is disabled: its image comes from the disabled list, drawn at the padding's half
    // (3) and centred vertically ((22 - 16) / 2 = 3). Button 1 shows the normal image.
    auto drawnAt = [&](int32_t left, ImageListHandle list) {
        BitmapHandle expected = CreateBitmap(16, 16);
        DcHandle expectedDc = CreateCompatibleDC(nullptr);
        SelectBitmap(expectedDc, expected);
        ImageListDraw(list, 0, expectedDc, 0, 0, ILD_TRANSPARENT);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                EXPECT_EQ(GetPixel(dc, left + 3 + x, 3 + y), GetPixel(expectedDc, x, y))
                    << left << " " << x << "," << y;
            }
        }
        DeleteDC(expectedDc);
        DeleteBitmap(expected);
    };
    drawnAt(0, band.images);
    drawnAt(113, band.disabled);
    // Pins one pixel inside the greyed image of button id 4, which starts at 113 + 3 = 116, to an
    // exact colour.
    EXPECT_EQ(GetPixel(dc, 116 + 5, 3 + 5), MakeRgb(124, 124, 124));
    // An item answered with CDRF_SKIPDEFAULT is not painted.
    FillRect(dc, {0, 0, 210, 22}, 0);
    // With every item skipped, the canvas is expected to stay all 0.
    ParentC::itemAnswer = CDRF_SKIPDEFAULT;
    Send(band.toolbar, WM_PRINTCLIENT, reinterpret_cast<uintptr_t>(dc));
    EXPECT_EQ(GetBitmapPixels(canvas), std::vector<ColorRef>(210 * 22, 0));
    DeleteDC(dc);
    DeleteBitmap(canvas);
}

TEST(Toolbar, TooltipsAskTheParentOrShowTheHiddenText) {
    BandToolbarC band;
    // TBSTYLE_TOOLTIPS makes the toolbar create its own tooltip control, and this returns it.
    auto tooltip = reinterpret_cast<WindowHandle>(Send(band.toolbar, TB_GETTOOLTIPS));
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(GetClassName(tooltip), kTooltipClass);
    EXPECT_EQ(Send(tooltip, TTM_GETTOOLCOUNT), 4);  // not the separator
    ToolInfoC tool;
    tool.window = band.toolbar;
    tool.id = 3;
    // Tool ids are the buttons' command ids; while the parent's answer is empty, tool 3 gets the
    // button's text, which mixed-button mode does not draw.
    ASSERT_TRUE(Send(tooltip, TTM_GETTEXT, 0, Ptr(&tool)));
    EXPECT_EQ(tool.text, "Next File");  // the text the button does not show
    // A text the parent gives through TTN_GETDISPINFO takes the place of the hidden one.
    ParentC::tip = "Go to the next file";
    ASSERT_TRUE(Send(tooltip, TTM_GETTEXT, 0, Ptr(&tool)));
    EXPECT_EQ(tool.text, "Go to the next file");
    ASSERT_TRUE(Send(tooltip, TTM_GETTOOLINFO, 0, Ptr(&tool)));
    // A tool's rectangle is its button's rectangle.
    EXPECT_EQ(tool.rect, (RectC{90, 0, 113, 22}));
    tool.id = 1;
    ASSERT_TRUE(Send(tooltip, TTM_GETTEXT, 0, Ptr(&tool)));
    EXPECT_EQ(tool.text, "");  // "Download" is shown on the button
    // Fixed text set with textCallback cleared is stored in the tool, which the dump shows instead
    // of (callback).
    tool.text = "Start";
    tool.textCallback = false;
    ASSERT_TRUE(Send(tooltip, TTM_UPDATETIPTEXT, 0, Ptr(&tool)));
    EXPECT_EQ(PrintWindowTree(tooltip),
              "tooltips_class32 id=0 \"\" [0,0 0x0] style=0x80000000 hidden\n"
              "  tool id=1 [0,0 89x22] \"Start\"\n"
              "  tool id=3 [90,0 23x22] (callback)\n"
              "  tool id=4 [113,0 39x22] (callback)\n"
              "  tool id=5 [152,0 48x22] (callback)\n");
    // Deleting index 0, the button with id 1, removes its tool too, so asking for that tool's text
    // now fails.
    Send(band.toolbar, TB_DELETEBUTTON, 0);
    EXPECT_EQ(Send(tooltip, TTM_GETTOOLCOUNT), 3);
    tool.id = 1;
    EXPECT_FALSE(Send(tooltip, TTM_GETTEXT, 0, Ptr(&tool)));
    // The tooltip goes with its toolbar.
    DestroyWindow(band.toolbar);
    EXPECT_FALSE(IsWindow(tooltip));
}

TEST(Toolbar, DefaultsGiveTheBandButtonHeight) {
    ParentC parent;
    WindowHandle toolbar =
        CreateWindow({kToolbarClass, "", kBandStyle, {0, 0, 0, 0}, parent.window, 0});
    // A fresh toolbar with the band style already has padding of 7 by 6; its button is 23 by 21
    // until the bitmap size is set to 16 by 16, which makes it 22 high.
    EXPECT_EQ(SizeFromParam(Send(toolbar, TB_GETPADDING)), (SizeC{7, 6}));
    EXPECT_EQ(SizeFromParam(Send(toolbar, TB_GETBUTTONSIZE)), (SizeC{23, 21}));
    Send(toolbar, TB_SETBITMAPSIZE, 0, MakeSizeParam(16, 16));
    EXPECT_EQ(SizeFromParam(Send(toolbar, TB_GETBUTTONSIZE)), (SizeC{23, 22}));
    // With no font set, the toolbar reports the default GUI font.
    EXPECT_EQ(Send(toolbar, WM_GETFONT), reinterpret_cast<intptr_t>(GetDefaultGuiFont()));
}

TEST(Toolbar, BadIndexesAndIdsFail) {
    BandToolbarC band;
    TbButtonC button;
    RectC rect;
    // TB_GETBUTTON and TB_DELETEBUTTON take indexes, and 5 is one past the last; TB_ENABLEBUTTON,
    // TB_GETSTATE and TB_COMMANDTOINDEX take command ids, and 77 names none.
    EXPECT_FALSE(Send(band.toolbar, TB_GETBUTTON, 5, Ptr(&button)));
    EXPECT_FALSE(Send(band.toolbar, TB_DELETEBUTTON, 5));
    EXPECT_FALSE(Send(band.toolbar, TB_GETITEMRECT, static_cast<uintptr_t>(-1), Ptr(&rect)));
    EXPECT_FALSE(Send(band.toolbar, TB_ENABLEBUTTON, 77, 1));
    EXPECT_EQ(Send(band.toolbar, TB_GETSTATE, 77), -1);
    EXPECT_EQ(Send(band.toolbar, TB_COMMANDTOINDEX, 77), -1);
    // A null button pointer or a null string pointer is refused.
    EXPECT_FALSE(Send(band.toolbar, TB_INSERTBUTTON, 0, 0));
    EXPECT_EQ(Send(band.toolbar, TB_ADDSTRING, 0, 0), -1);
    PointC outside{500, 5};
    // TB_HITTEST gives a negative result for a point beyond every button.
    EXPECT_LT(Send(band.toolbar, TB_HITTEST, 0, Ptr(&outside)), 0);
    // Inserting before the first keeps the others' rectangles in order.
    TbButtonC first{1, 9, TBSTATE_ENABLED, BTNS_BUTTON, 0, -1};
    // The new button, id 9, is a plain button with the 23-pixel button width; it takes index 0,
    // pushing id 1 to index 1 and its left edge to 23.
    ASSERT_TRUE(Send(band.toolbar, TB_INSERTBUTTON, 0, Ptr(&first)));
    EXPECT_EQ(Send(band.toolbar, TB_COMMANDTOINDEX, 1), 1);
    ASSERT_TRUE(Send(band.toolbar, TB_GETRECT, 1, Ptr(&rect)));
    EXPECT_EQ(rect.left, 23);
    WindowHandle toolbar = band.toolbar;
    DestroyWindow(toolbar);
    // After destruction, the handle answers messages with 0.
    EXPECT_EQ(Send(toolbar, TB_BUTTONCOUNT), 0);
}

}  // namespace
}  // namespace platform
