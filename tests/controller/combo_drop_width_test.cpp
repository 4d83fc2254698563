/*
 * Checks AdjustComboDropWidth on a real drop-down combo box. The dropped list must be as wide as
 * its widest entry's text plus two edges and a vertical scroll bar. Its height must follow the
 * entry count up to the given limit. The fixture creates a parent window and a child combo box
 * with id 7, keeps the combo's ComboBoxC wrapper in a unique_ptr, and destroys the parent when the
 * test ends.
 */
#include "controller/combo_drop_width.h"

#include <gtest/gtest.h>

#include "platform/base/messages.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/font.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"

using controller::AdjustComboDropWidth;

namespace {

using platform::ComboBoxC;

class ComboDropWidthTest : public ::testing::Test {
protected:
    ComboDropWidthTest() {
        platform::RegisterWindowClass("ComboDropWidthParent", platform::DefWindowProc);
        platform::WindowParamsC params;
        params.className = "ComboDropWidthParent";
        params.rect = {0, 0, 600, 400};
        parent = platform::CreateWindow(params);
        params.className = "ComboBox";
        params.parent = parent;
        params.style = platform::WS_CHILD | platform::CBS_DROPDOWN;
        params.rect = {10, 20, 310, 41};
        params.id = 7;
        combo.reset(new ComboBoxC(platform::CreateWindow(params)));
    }
    ~ComboDropWidthTest() override { platform::DestroyWindow(parent); }

    // Measured in the default GUI font, the same font the expected widths assume.
    static int TextWidth(const std::string& text) {
        platform::SizeC size;
        EXPECT_TRUE(platform::GetTextExtent(platform::GetDefaultGuiFont(), text, &size));
        return size.cx;
    }
    static int Frame() {
        // Two edges plus one vertical scroll bar, added to the widest entry's text width.
        return 2 * platform::GetSystemMetrics(platform::SM_CXEDGE) +
               platform::GetSystemMetrics(platform::SM_CXVSCROLL);
    }
    // The height of the dropped list below the selection field.
    int ListHeight() const {
        platform::RectC dropped;
        // The dropped rectangle is passed as a pointer carried in the message's intptr_t
        // parameter.
        platform::SendMessage(combo->GetWindow(), platform::CB_GETDROPPEDCONTROLRECT, 0,
                              reinterpret_cast<intptr_t>(&dropped));
        return dropped.Height();
    }

    platform::WindowHandle parent = nullptr;
    std::unique_ptr<ComboBoxC> combo;
};

TEST_F(ComboDropWidthTest, TheListTakesTheWidestEntryTheEdgesAndTheScrollBar) {
    const std::string wide(80, 'W');
    for (const std::string& entry : {std::string("a"), wide, std::string("middle")}) {
        combo->AddString(entry);
    }
    const platform::RectC before = platform::GetWindowRect(combo->GetWindow());
    AdjustComboDropWidth(combo->GetWindow(), 256);
    // Entries were added widest-in-the-middle, so the result must come from scanning every entry,
    // not the first or last.
    EXPECT_EQ(combo->GetDroppedWidth(), TextWidth(wide) + Frame());
    const platform::RectC after = platform::GetWindowRect(combo->GetWindow());
    // Adjusting the list must not move or resize the combo box itself.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.Width(), before.Width());
    // Three entries stay well under the limit of 256, so the height follows the entry count.
    EXPECT_EQ(ListHeight(), 3 * combo->GetItemHeight(0) + 4);
}

TEST_F(ComboDropWidthTest, NarrowEntriesStillGetTheirFrameAndManyEntriesStopAtTheLimit) {
    for (int i = 0; i < 100; ++i) {
        combo->AddString("e" + std::to_string(i));
    }
    AdjustComboDropWidth(combo->GetWindow(), 256);
    // GE rather than EQ: in a proportional font another of "e0".."e99" may be wider than "e99".
    EXPECT_GE(combo->GetDroppedWidth(), TextWidth("e99") + Frame());
    // A hundred entries would be far taller than 256, so the height stops exactly at the limit.
    EXPECT_EQ(ListHeight(), 256);
}

}  // namespace
