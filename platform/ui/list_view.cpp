/*
 * Keeps a list view's items in one vector in display order, so an item's index is also its row,
 * with the row height kListViewItemHeight. OnListViewMessage answers the item messages from that
 * vector; clicks and arrow keys go through SetState, which keeps the selected and focused bits on
 * one item and sends LVN_ITEMCHANGED for each item whose bits change. NM_CLICK, NM_DBLCLK and
 * NM_RETURN reach the parent through Notify. Any other message goes to AnswerCommonMessage, with
 * Describe supplying a text form of the items.
 */
#include "platform/ui/list_view.h"

#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/focus.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

struct ItemC {
    std::string text;
    // The application's value, stored and returned as given; it is also copied into every
    // LVN_ITEMCHANGED for the item.
    intptr_t lParam = 0;
    // Holds only kStateBits bits: LVM_INSERTITEM and SetState mask everything else away.
    uint32_t state = 0;
};

struct ListViewStateC {
    std::vector<ItemC> items;
};

// The only state bits stored. A mask or flag word is cut to these before use.
constexpr uint32_t kStateBits = LVIS_FOCUSED | LVIS_SELECTED;

// The parent gets the item's new state, which is already stored, so reading the item back while
// handling the notification shows the change.
void NotifyChange(WindowHandle window, int32_t index, const ItemC& item, uint32_t oldState) {
    NmListViewC change;
    change.header = {window, GetWindowId(window), LVN_ITEMCHANGED};
    change.item = index;
    change.newState = item.state;
    change.oldState = oldState;
    change.changed = LVIF_STATE;
    change.lParam = item.lParam;
    SendMessage(GetParent(window), WM_NOTIFY, GetWindowId(window),
                reinterpret_cast<intptr_t>(&change));
}

void Notify(WindowHandle window, uint32_t code) {
    NotifyHeaderC header{window, GetWindowId(window), code};
    SendMessage(GetParent(window), WM_NOTIFY, GetWindowId(window),
                reinterpret_cast<intptr_t>(&header));
}

bool ValidIndex(const ListViewStateC& state, intptr_t index) {
    // The cast is reached only after the sign test, so a negative index cannot wrap to a huge
    // size_t.
    return index >= 0 && static_cast<size_t>(index) < state.items.size();
}

// Sets the state bits of the mask on one item (or all, for -1), telling the parent of each
// item that changed. The list has one selected and one focused item at most.
bool SetState(WindowHandle window, ListViewStateC& state, intptr_t index, uint32_t bits,
              uint32_t mask) {
    // -1 stands for every item. Any other index outside the list is refused before any item
    // changes.
    if (index != -1 && !ValidIndex(state, index)) {
        return false;
    }
    mask &= kStateBits;
    for (size_t i = 0; i < state.items.size(); ++i) {
        ItemC& item = state.items[i];
        const uint32_t old = item.state;
        if (index == -1 || static_cast<intptr_t>(i) == index) {
            item.state = (item.state & ~mask) | (bits & mask);
        } else {
            // Other items lose only the bits being set, not the whole mask. Example: index 2, bits
            // SELECTED, mask SELECTED|FOCUSED gives item 2 the selection and takes away its focus,
            // while another focused item keeps its focus.
            item.state &= ~(bits & mask);  // only one item holds the selection and the focus
        }
        // Items are changed and reported one at a time in index order, so a parent handling item
        // i's notification still sees later items unchanged.
        if (item.state != old) {
            NotifyChange(window, static_cast<int32_t>(i), item, old);
        }
    }
    return true;
}

intptr_t NextItem(const ListViewStateC& state, intptr_t after, uint32_t flags) {
    // A negative `after` starts at item 0. The search does not go round past the end.
    for (size_t i = after < 0 ? 0 : static_cast<size_t>(after) + 1; i < state.items.size(); ++i) {
        // Matches when the item has every state bit the flags ask for. LVNI_ALL (0) matches any
        // item, so it gives simply the next index.
        if ((state.items[i].state & flags) == (flags & kStateBits)) {
            return static_cast<intptr_t>(i);
        }
    }
    return -1;
}

intptr_t ItemAt(const ListViewStateC& state, intptr_t lParam) {
    // The high word of a mouse lParam is the y coordinate as a signed 16-bit number. Only y is
    // used, because items fill the whole width.
    const auto y = static_cast<int16_t>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFF);
    const intptr_t index = y / kListViewItemHeight;
    // The y >= 0 test is needed because integer division truncates: y = -5 gives row 0. With y =
    // 40, 40 / 17 = 2, which names item 2 when it exists.
    return y >= 0 && ValidIndex(state, index) ? index : -1;
}

// One line per item: "* " before a selected item's text, "- " before any other.
void Describe(WindowHandle, const ListViewStateC& state, const std::string& indent,
              std::string* out) {
    for (const ItemC& item : state.items) {
        *out += indent + ((item.state & LVIS_SELECTED) != 0 ? "* " : "- ") + item.text + "\n";
    }
}

intptr_t OnListViewMessage(WindowHandle window, ListViewStateC& state, uint32_t message,
                           uintptr_t wParam, intptr_t lParam) {
    // A wParam of -1 becomes index -1, the "all items" or "from the start" value of the messages
    // below.
    const auto index = static_cast<intptr_t>(wParam);
    switch (message) {
        case LVM_GETITEMCOUNT:
            return static_cast<intptr_t>(state.items.size());
        case LVM_INSERTITEM: {
            const auto* item = reinterpret_cast<const ListViewItemC*>(lParam);
            if (item == nullptr || item->item < 0) {
                return -1;
            }
            // A position past the end appends. Example: with 3 items, item = 10 inserts at 3, and
            // 3 is returned.
            const size_t at = std::min(static_cast<size_t>(item->item), state.items.size());
            state.items.insert(state.items.begin() + static_cast<ptrdiff_t>(at),
                               ItemC{item->text, item->lParam, item->state & kStateBits});
            return static_cast<intptr_t>(at);
        }
        case LVM_DELETEITEM:
            if (!ValidIndex(state, index)) {
                return 0;
            }
            // No notification is sent. Later items move down one index.
            state.items.erase(state.items.begin() + index);
            return 1;
        case LVM_DELETEALLITEMS:
            state.items.clear();
            return 1;
        case LVM_GETITEM: {
            auto* item = reinterpret_cast<ListViewItemC*>(lParam);
            if (item == nullptr || !ValidIndex(state, item->item)) {
                return 0;
            }
            const ItemC& found = state.items[static_cast<size_t>(item->item)];
            item->text = found.text;
            item->lParam = found.lParam;
            // The state is cut to the caller's stateMask, while the text and value are copied
            // whatever the mask.
            item->state = found.state & item->stateMask;
            return 1;
        }
        case LVM_GETNEXTITEM:
            return NextItem(state, index, static_cast<uint32_t>(lParam));
        case LVM_SETITEMSTATE: {
            const auto* item = reinterpret_cast<const ListViewItemC*>(lParam);
            return item != nullptr && SetState(window, state, index, item->state, item->stateMask)
                       ? 1
                       : 0;
        }
        case LVM_GETITEMSTATE:
            // A bad index gives 0, the same answer as an item with none of the asked bits.
            return ValidIndex(state, index) ? state.items[static_cast<size_t>(index)].state &
                                                  static_cast<uint32_t>(lParam)
                                            : 0;
        case LVM_GETITEMTEXT: {
            auto* item = reinterpret_cast<ListViewItemC*>(lParam);
            if (item == nullptr || !ValidIndex(state, index)) {
                return 0;
            }
            item->text = state.items[static_cast<size_t>(index)].text;
            return static_cast<intptr_t>(item->text.size());
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Focus is taken even when the click hits no item.
            SetFocus(window);
            const intptr_t hit = ItemAt(state, lParam);
            if (hit >= 0) {
                // The hit item becomes both selected and focused, so SetState takes both bits from
                // every other item. A click below the last item leaves the selection as it was but
                // is still told.
                SetState(window, state, hit, kStateBits, kStateBits);
            }
            Notify(window, message == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK);
            return 0;
        }
        case WM_KEYDOWN: {
            if (wParam == VK_RETURN) {
                Notify(window, NM_RETURN);
                return 0;
            }
            if (wParam != VK_UP && wParam != VK_DOWN) {
                return 0;
            }
            const intptr_t current = NextItem(state, -1, LVNI_FOCUSED);
            // With no focused item either key goes to item 0. Otherwise Up or Down moves one row,
            // and a move past either end fails ValidIndex and does nothing.
            const intptr_t next = current < 0 ? 0 : current + (wParam == VK_DOWN ? 1 : -1);
            if (ValidIndex(state, next)) {
                SetState(window, state, next, kStateBits, kStateBits);
            }
            return 0;
        }
        case WM_GETDLGCODE:
            // Asking the dialog for the arrow keys lets Up and Down reach WM_KEYDOWN instead of
            // moving between controls.
            return DLGC_WANTARROWS;
        default:
            return AnswerCommonMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t ListViewProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Hands each message to ControlProc along with this control's state type and its handler.
    return ControlProc<ListViewStateC, OnListViewMessage>(window, message, wParam, lParam);
}

}  // namespace platform
