/*
 * Checks how dialog templates are loaded, both from the module's resources and from text, and how
 * dialog units become pixels. A loaded template carries its caption, rectangle, style, font and
 * items in template order. Malformed text, an unknown style name or a control outside its dialog
 * yields no template. A dialog whose control class is unknown fails to open and leaves no
 * top-level window behind. Base units follow the dialog font's point size, and a created dialog's
 * client and window rectangles follow from them.
 */
#include "platform/ui/dialog_template.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/edit.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"
#include "tests/platform/ui/dialog_test_support.h"

namespace platform {
namespace {

TEST(DialogTemplate, LoadsTheDialogAndItsControlsFromTheModule) {
    const std::optional<DialogTemplateC> loaded = LoadDialogTemplate(nullptr, kSettingsDialog);
    ASSERT_TRUE(loaded);
    EXPECT_EQ("Transfer Settings", loaded->caption);
    EXPECT_EQ((RectC{10, 20, 210, 140}), loaded->rect);
    EXPECT_EQ(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, loaded->style);
    EXPECT_EQ("MS Shell Dlg", loaded->fontFace);
    EXPECT_EQ(8, loaded->pointSize);
    // Items keep template order, so index 3 is the depth edit box with id 102.
    ASSERT_EQ(11u, loaded->items.size());
    const DialogItemTemplateC& depth = loaded->items[3];
    EXPECT_EQ("Edit", depth.className);
    EXPECT_EQ(102u, depth.id);
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | ES_NUMBER | WS_TABSTOP | WS_BORDER, depth.style);
    EXPECT_EQ((RectC{50, 23, 90, 35}), depth.rect);
    EXPECT_EQ(0u, loaded->items[0].id) << "a static nothing refers to";

    EXPECT_FALSE(LoadDialogTemplate(nullptr, 399)) << "no such resource";
    EXPECT_FALSE(LoadDialogTemplate(nullptr, kOutsideDialog)) << "a control outside its dialog";
}

TEST(DialogTemplate, RefusesMalformedTemplates) {
    // Each text breaks one rule: empty input, an unclosed tag, a root other than dialog, a missing
    // or zero size, an unknown or dangling style name, a zero font size, and an element other than
    // control. The rest are a control without class or height, a control reaching past the 10x10
    // dialog (x 6 plus width 5) or starting above it, an id of 70000 or a non-number, and a flag
    // neither true nor false.
    const char* const kBad[] = {
        "",
        "<dialog width='10' height='10'",
        "<form width='10' height='10'/>",
        "<dialog height='10'/>",
        "<dialog width='0' height='10'/>",
        "<dialog width='10' height='10' style='WS_NOSUCH'/>",
        "<dialog width='10' height='10' style='WS_CHILD|'/>",
        "<dialog width='10' height='10' size='0'/>",
        "<dialog width='10' height='10'><button width='5' height='5' class='Button'/></dialog>",
        "<dialog width='10' height='10'><control width='5' height='5'/></dialog>",
        "<dialog width='10' height='10'><control class='Edit' width='5'/></dialog>",
        "<dialog width='10' height='10'><control class='Edit' x='6' width='5' "
        "height='5'/></dialog>",
        "<dialog width='10' height='10'><control class='Edit' y='-1' width='5' "
        "height='5'/></dialog>",
        "<dialog width='10' height='10'><control class='Edit' id='70000' width='5' height='5'/>"
        "</dialog>",
        "<dialog width='10' height='10'><control class='Edit' id='x' width='5' height='5'/>"
        "</dialog>",
        "<dialog width='10' height='10'><control class='Edit' hidden='maybe' width='5' "
        "height='5'/></dialog>",
    };
    for (const char* text : kBad) {
        EXPECT_FALSE(ParseDialogTemplate(text)) << text;
    }
    // Style accepts numbers and names joined by '|'. The expected result shows the parser adds
    // WS_CHILD to every control itself, and hidden='true' leaves WS_VISIBLE out.
    const auto hidden = ParseDialogTemplate(
        "<dialog width='10' height='10'><control class='Edit' hidden='true' exstyle='0x200' "
        "style='0x4|ES_NUMBER' width='10' height='10'/></dialog>");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(WS_CHILD | ES_MULTILINE | ES_NUMBER, hidden->items[0].style);
    EXPECT_EQ(WS_EX_CLIENTEDGE, hidden->items[0].exStyle);
}

TEST(DialogTemplate, AControlOfAnUnknownClassFailsTheDialogAndLeavesNoWindow) {
    // Counts top-level windows, the children of nullptr, so a window left behind by a failed
    // creation would show up.
    const size_t before = GetChildWindows(nullptr).size();
    // -1 from DialogBoxParam and nullptr from CreateDialogParam are the two failure results.
    EXPECT_EQ(-1, DialogBoxParam(nullptr, kUnknownClassDialog, nullptr, nullptr, 0));
    EXPECT_EQ(nullptr, CreateDialogParam(nullptr, kUnknownClassDialog, nullptr, nullptr, 0));
    EXPECT_EQ(-1, DialogBoxParam(nullptr, kOutsideDialog, nullptr, nullptr, 0));
    EXPECT_EQ(before, GetChildWindows(nullptr).size());
}

TEST(DialogUnits, ConvertWithTheBaseUnitsOfTheDialogFont) {
    // The low 16 bits hold the horizontal base unit 6 and the high 16 bits the vertical one, 13.
    EXPECT_EQ(6u | (13u << 16), GetDialogBaseUnits());
    EXPECT_EQ((DialogBaseUnitsC{6, 13}), DialogBaseUnitsForPointSize(8));
    EXPECT_EQ((DialogBaseUnitsC{8, 16}), DialogBaseUnitsForPointSize(10));
    // Horizontal values scale by 6/4 and vertical by 13/8, each edge on its own: 10 gives 15, 20
    // gives 32.5 rounded to 33, 200 gives 300, and 120 gives 195.
    EXPECT_EQ((RectC{15, 33, 300, 195}),
              DialogUnitsToPixels({10, 20, 200, 120}, DialogBaseUnitsForPointSize(8)));
    // -1 * 6/4 = -1.5 becomes -2 and 1.5 becomes 2; -1 * 13/8 = -1.625 becomes -2.
    EXPECT_EQ((RectC{-2, -2, 2, 2}), DialogUnitsToPixels({-1, -1, 1, 1}, {6, 13}))
        << "halves round away from zero";

    const WindowHandle dialog = CreateDialogParam(nullptr, kSettingsDialog, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, dialog);
    // The template's 200 by 120 units make a 300 by 195 client area, and the window starts at the
    // converted origin (15,33).
    EXPECT_EQ((RectC{0, 0, 300, 195}), GetClientRect(dialog));
    EXPECT_EQ((RectC{15, 33, 15 + 300 + 2 * 3, 33 + 195 + 23 + 2 * 3}), GetWindowRect(dialog))
        << "a fixed frame and a caption around the client area";
    RectC rect{4, 8, 8, 16};
    // MapDialogRect uses the dialog's own base units: 4 gives 6, 8 gives 13, 8 gives 12, and 16
    // gives 26.
    EXPECT_TRUE(MapDialogRect(dialog, &rect));
    EXPECT_EQ((RectC{6, 13, 12, 26}), rect);
    DestroyWindow(dialog);
    // Once the dialog is destroyed, its handle no longer maps rectangles.
    EXPECT_FALSE(MapDialogRect(dialog, &rect));
}

}  // namespace
}  // namespace platform
