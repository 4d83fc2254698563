/*
 * Implements the tab control. A TabStateC holds the tabs in order, plus the selected and focused
 * indexes. OnTabControlMessage sends TCM_ messages to TabMessage, turns clicks and arrow keys into
 * person-made selections through SelectByUser, and leaves other messages to
 * AnswerCommonListMessage with Describe. Geometry is never stored: each rectangle, hit test and
 * description is computed again from the TabWidth sums. TabCtrlC wraps the messages as calls on a
 * window handle.
 */
#include "platform/ui/tab_control.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/messages.h"
#include "platform/base/utf8.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/control_support.h"

namespace platform {

namespace {

// One tab: image stays -1 unless set, data is the caller's value, and state holds TCIS_ bits.
struct TabC {
    std::string text;
    int32_t image = -1;
    intptr_t data = 0;
    uint32_t state = 0;
};

// selection and focus are indexes into tabs, or -1 for none; insertion and deletion adjust them so
// they keep pointing at the same tab.
struct TabStateC {
    std::vector<TabC> tabs;
    int selection = -1;
    int focus = -1;
    intptr_t imageList = 0;
    uintptr_t font = 0;  // none: the system font

    int Count() const { return static_cast<int>(tabs.size()); }
    bool IsTab(int index) const { return index >= 0 && index < Count(); }
};

// A character is a byte that is not a UTF-8 trail byte, and '&' takes no room. For example,
// "&File" counts 4 characters: 4 * 6 + 2 * 6 = 36 pixels.
int32_t TabWidth(const TabC& tab) {
    const auto characters = std::count_if(tab.text.begin(), tab.text.end(),
                                          [](char c) { return !IsUtf8TrailByte(c) && c != '&'; });
    return static_cast<int32_t>(characters) * kTabCharWidth + 2 * kTabPadding;
}

// Tabs sit side by side from x = 2, y = 2, and each one's left edge is the sum of the widths
// before it. With tabs "A" and "BC", A spans x 2 to 20 and BC spans 20 to 44, both y 2 to 22. The
// index must be valid.
RectC TabRect(const TabStateC& state, int index) {
    int32_t left = 2;
    for (int at = 0; at < index; ++at) {
        left += TabWidth(state.tabs[static_cast<size_t>(at)]);
    }
    return RectC{left, 2, left + TabWidth(state.tabs[static_cast<size_t>(index)]), 2 + kTabHeight};
}

// The rectangles are half-open, so a point on a shared edge belongs to the right-hand tab.
int TabAt(const TabStateC& state, int32_t x, int32_t y) {
    for (int index = 0; index < state.Count(); ++index) {
        const RectC rect = TabRect(state, index);
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
            return index;
        }
    }
    return -1;
}

// A person selects a tab: the parent may refuse it.
void SelectByUser(WindowHandle window, TabStateC& state, int index) {
    // An invalid index does nothing and sends nothing; this includes -1 from a missed click or an
    // arrow key past either end. So does the tab that is already selected.
    if (!state.IsTab(index) || index == state.selection) {
        return;
    }
    NotifyHeaderC header;
    // A nonzero answer to TCN_SELCHANGING refuses the change. The index is checked again because
    // the parent's handler may have removed tabs.
    if (NotifyParent(window, TCN_SELCHANGING, &header) != 0 || !state.IsTab(index)) {
        return;
    }
    state.selection = state.focus = index;
    NotifyParent(window, TCN_SELCHANGE, &header);
}

void AdjustRect(bool larger, RectC* rect) {
    // The display area starts below the tab row, at 2 + 20 + 1 = 23, and the other sides move in
    // by the 4-pixel frame; larger reverses the signs. For a 200 x 100 window, the display area is
    // at 4,23 and is 192 x 73.
    const int32_t top = 2 + kTabHeight + 1;
    const int32_t sign = larger ? -1 : 1;
    rect->left += sign * kTabFrame;
    rect->top += sign * top;
    rect->right -= sign * kTabFrame;
    rect->bottom -= sign * kTabFrame;
}

intptr_t InsertTab(TabStateC& state, int index, const TcItemC* item) {
    // A negative place fails; a place past the end appends.
    if (item == nullptr || index < 0) {
        return -1;
    }
    index = std::min(index, state.Count());
    TabC tab;
    tab.text = (item->mask & TCIF_TEXT) != 0 ? item->text : "";
    tab.image = (item->mask & TCIF_IMAGE) != 0 ? item->image : -1;
    tab.data = (item->mask & TCIF_PARAM) != 0 ? item->lParam : 0;
    // Only the state bits named in stateMask are kept.
    tab.state = (item->mask & TCIF_STATE) != 0 ? item->state & item->stateMask : 0;
    state.tabs.insert(state.tabs.begin() + index, std::move(tab));
    // Marks at or after the insertion point move up so they stay on their tab. A -1 mark becomes 0
    // only when this is the first tab; this is how the first tab gets selected.
    for (int* mark : {&state.selection, &state.focus}) {
        if (*mark >= index) {
            ++*mark;
        } else if (*mark < 0 && state.Count() == 1) {
            *mark = 0;
        }
    }
    return index;
}

intptr_t DeleteTab(TabStateC& state, int index) {
    if (!state.IsTab(index)) {
        return 0;
    }
    state.tabs.erase(state.tabs.begin() + index);
    for (int* mark : {&state.selection, &state.focus}) {
        // Deleting the selected tab leaves no selection rather than moving it to a neighbour;
        // marks after the deleted tab move down.
        if (*mark == index) {
            *mark = -1;
        } else if (*mark > index) {
            --*mark;
        }
    }
    return 1;
}

intptr_t ItemMessage(TabStateC& state, uint32_t message, int index, intptr_t lParam) {
    // An invalid index or a null lParam gives 0 and changes nothing.
    if (!state.IsTab(index) || lParam == 0) {
        return 0;
    }
    TabC& tab = state.tabs[static_cast<size_t>(index)];
    if (message == TCM_GETITEMRECT) {
        *reinterpret_cast<RectC*>(lParam) = TabRect(state, index);
        return 1;
    }
    auto* item = reinterpret_cast<TcItemC*>(lParam);
    const bool set = message == TCM_SETITEM;
    if ((item->mask & TCIF_TEXT) != 0) {
        // The same mask picks the fields to copy in either direction: into the tab for
        // TCM_SETITEM, out to the item for TCM_GETITEM.
        set ? tab.text = item->text : item->text = tab.text;
    }
    if ((item->mask & TCIF_IMAGE) != 0) {
        set ? tab.image = item->image : item->image = tab.image;
    }
    if ((item->mask & TCIF_PARAM) != 0) {
        set ? tab.data = item->lParam : item->lParam = tab.data;
    }
    if ((item->mask & TCIF_STATE) != 0) {
        if (set) {
            // Only the bits in stateMask change. For example, state 0x3 with stateMask 0x1 and
            // item state 0 becomes 0x2.
            tab.state = (tab.state & ~item->stateMask) | (item->state & item->stateMask);
        } else {
            item->state = tab.state & item->stateMask;
        }
    }
    return 1;
}

intptr_t TabMessage(TabStateC& state, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // wParam is read as a signed index, so -1 stays -1.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
        case TCM_GETIMAGELIST:
            return state.imageList;
        case TCM_SETIMAGELIST:
            return std::exchange(state.imageList, lParam);
        case TCM_GETITEMCOUNT:
            return state.Count();
        case TCM_GETITEM:
        case TCM_SETITEM:
        case TCM_GETITEMRECT:
            return ItemMessage(state, message, index, lParam);
        case TCM_INSERTITEM:
            return InsertTab(state, index, reinterpret_cast<const TcItemC*>(lParam));
        case TCM_DELETEITEM:
            return DeleteTab(state, index);
        case TCM_DELETEALLITEMS:
            state.tabs.clear();
            state.selection = state.focus = -1;
            return 1;
        case TCM_GETCURSEL:
            return state.selection;
        case TCM_SETCURSEL: {
            if (!state.IsTab(index)) {
                return -1;
            }
            const int before = state.selection;
            // Focus moves with the selection; an invalid index gives -1 and leaves both as they
            // were.
            state.selection = state.focus = index;
            return before;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TcHitTestInfoC*>(lParam);
            if (info == nullptr) {
                return -1;
            }
            const int found = TabAt(state, info->x, info->y);
            // flags is written whenever info is given, even when no tab is hit.
            info->flags = found >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
            return found;
        }
        case TCM_ADJUSTRECT:
            if (lParam != 0) {
                AdjustRect(wParam != 0, reinterpret_cast<RectC*>(lParam));
            }
            return 0;
        case TCM_GETROWCOUNT:
            // All tabs sit in one row, so the count is 1 whenever there is a tab.
            return state.Count() > 0 ? 1 : 0;
        case TCM_GETCURFOCUS:
            return state.focus;
        case TCM_SETCURFOCUS:
            if (state.IsTab(index)) {
                state.focus = index;
            }
            return 0;
        default:
            return 0;
    }
}

void Describe(WindowHandle window, const TabStateC& state, const std::string& indent,
              std::string* out) {
    // The display area is reported for the window's own size in client coordinates from 0,0. One
    // line per tab follows, with its rectangle and value.
    const RectC windowRect = GetWindowRect(window);
    RectC display{0, 0, windowRect.Width(), windowRect.Height()};
    AdjustRect(false, &display);
    AppendDescribeLine(
        indent, out,
        "tabs=" + std::to_string(state.Count()) + " sel=" + std::to_string(state.selection) +
            " display=[" + std::to_string(display.left) + "," + std::to_string(display.top) + " " +
            std::to_string(display.Width()) + "x" + std::to_string(display.Height()) + "]");
    for (int index = 0; index < state.Count(); ++index) {
        const TabC& tab = state.tabs[static_cast<size_t>(index)];
        const RectC rect = TabRect(state, index);
        AppendDescribeLine(indent, out,
                           "tab " + std::to_string(index) + " " + QuoteText(tab.text) + " [" +
                               std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                               std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()) +
                               "] data=" + std::to_string(tab.data) +
                               (index == state.selection ? " selected" : ""));
    }
}

intptr_t OnTabControlMessage(WindowHandle window, TabStateC& state, uint32_t message,
                             uintptr_t wParam, intptr_t lParam) {
    // The handled TCM_ codes lie in one range, so an unknown code inside it gives 0 from
    // TabMessage instead of reaching the common handler.
    if (message >= TCM_GETIMAGELIST && message <= TCM_SETCURFOCUS) {
        return TabMessage(state, message, wParam, lParam);
    }
    switch (message) {
        case WM_LBUTTONDOWN: {
            // A click outside every tab gives -1, which SelectByUser ignores. NM_CLICK is still
            // sent for each button press that reaches here.
            SelectByUser(window, state, TabAt(state, PointParamX(lParam), PointParamY(lParam)));
            NotifyHeaderC header;
            NotifyParent(window, NM_CLICK, &header);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_LEFT || wParam == VK_RIGHT) {
                // Arrow keys move one tab from the selection, not from the focus. With no
                // selection, the right arrow selects tab 0 and the left arrow does nothing.
                SelectByUser(window, state, state.selection + (wParam == VK_RIGHT ? 1 : -1));
            }
            return 0;
        default:
            return AnswerCommonListMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t TabControlProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<TabStateC, OnTabControlMessage>(window, message, wParam, lParam);
}

intptr_t TabCtrlC::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) const {
    return SendMessage(window_, message, wParam, lParam);
}

int TabCtrlC::InsertItem(int index, const std::string& text) {
    // Only the text is set, so the new tab has image -1 and value 0.
    TcItemC item;
    item.mask = TCIF_TEXT;
    item.text = text;
    return static_cast<int>(
        Send(TCM_INSERTITEM, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(&item)));
}
bool TabCtrlC::DeleteItem(int index) {
    return Send(TCM_DELETEITEM, static_cast<uintptr_t>(index), 0) != 0;
}
bool TabCtrlC::DeleteAllItems() {
    return Send(TCM_DELETEALLITEMS, 0, 0) != 0;
}
int TabCtrlC::GetItemCount() const {
    return static_cast<int>(Send(TCM_GETITEMCOUNT, 0, 0));
}
int TabCtrlC::GetCurSel() const {
    return static_cast<int>(Send(TCM_GETCURSEL, 0, 0));
}
int TabCtrlC::SetCurSel(int index) {
    return static_cast<int>(Send(TCM_SETCURSEL, static_cast<uintptr_t>(index), 0));
}
std::string TabCtrlC::GetItemText(int index) const {
    TcItemC item;
    item.mask = TCIF_TEXT;
    // A failed get leaves the text empty, so an invalid index gives an empty string.
    Send(TCM_GETITEM, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(&item));
    return item.text;
}
bool TabCtrlC::GetItemRect(int index, RectC* rect) const {
    // False for an invalid index or a null rect.
    return Send(TCM_GETITEMRECT, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(rect)) !=
           0;
}
void TabCtrlC::AdjustRect(bool larger, RectC* rect) const {
    Send(TCM_ADJUSTRECT, larger ? 1 : 0, reinterpret_cast<intptr_t>(rect));
}

}  // namespace platform
