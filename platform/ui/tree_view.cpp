/*
 * Implements a tree view control. Items are nodes in a hash map keyed by ids that are unique per
 * process. Id 0 is an invisible root holding the top level, and each node links to its parent, its
 * first and last child, and its next and previous sibling. Handles are those ids cast to pointers.
 * Walks over the tree (visible rows, deletion, sorting, Describe) use explicit stacks or loops
 * instead of recursion. Selection and expansion changes notify the parent before and after each
 * change. After a notification the code checks that the item still exists, because the parent may
 * have deleted it. Mouse positions map to rows through itemHeight and firstVisible. TreeViewC
 * wraps each message in a typed call.
 */
#include "platform/ui/tree_view.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/control_support.h"
#include "platform/ui/item_list.h"

namespace platform {

namespace {

using ItemId = uintptr_t;  // 0: the invisible root above the top level

// The width of one depth level. Click uses it to find the column holding an item's expand button.
constexpr int32_t kIndent = 19;

// In every link, 0 means none. `childrenFlag` lets an item count as having children before any are
// inserted; ExpandItem and GetItem read it.
struct TreeNodeC {
    ItemId parent = 0;
    ItemId first = 0;
    ItemId last = 0;
    ItemId next = 0;
    ItemId previous = 0;
    std::string text;
    intptr_t data = 0;
    int32_t image = 0;
    int32_t selectedImage = 0;
    int32_t childrenFlag = 0;
    uint32_t state = 0;
};

// `nodes` always holds the root under key 0. A caret of 0 means no selection. A firstVisible of 0
// means the rows start at the top. The four image-list slots are indexed by wParam.
struct TreeStateC {
    std::unordered_map<ItemId, TreeNodeC> nodes{{0, TreeNodeC{}}};
    ItemId caret = 0;
    ItemId firstVisible = 0;
    ItemId dropHilite = 0;
    int32_t itemHeight = kTreeItemHeight;
    intptr_t imageLists[4] = {};
    uintptr_t font = 0;  // none: the system font
};

// Handles count up once per process, so none is ever given twice.
ItemId NewItemId() {
    // Counting starts at 1 so 0 stays the root. The counter is atomic and shared by every tree in
    // the process, so ids stay distinct across controls and threads.
    static std::atomic<ItemId> next{1};
    return next++;
}

TreeItemHandle ToHandle(ItemId id) {
    return reinterpret_cast<TreeItemHandle>(id);
}

ItemId ToId(TreeItemHandle handle) {
    return reinterpret_cast<ItemId>(handle);
}

// Returns null for 0, so the root is never treated as an item. It also returns null for ids that
// were deleted.
TreeNodeC* Find(TreeStateC& state, TreeItemHandle handle) {
    const ItemId id = ToId(handle);
    if (id == 0) {
        return nullptr;
    }
    auto found = state.nodes.find(id);
    return found == state.nodes.end() ? nullptr : &found->second;
}

// Uses at(), which throws std::out_of_range for an unknown id. Callers pass only ids they know
// exist.
TreeNodeC& Node(TreeStateC& state, ItemId id) {
    return state.nodes.at(id);
}

// A parent given as a handle: none or TVI_ROOT is the top level; -1 when it is no item.
bool ParentId(TreeStateC& state, TreeItemHandle handle, ItemId* id) {
    if (handle == nullptr || handle == TVI_ROOT) {
        *id = 0;
        return true;
    }
    *id = ToId(handle);
    return Find(state, handle) != nullptr;
}

// Inserts `id` after `after`, or as the first child when `after` is 0. Example: parent children A,
// B; linking C after A sets C.previous = A, C.next = B, A.next = C and B.previous = C. For an
// empty parent, both first and last become `id`. The node must not be linked already.
void Link(TreeStateC& state, ItemId id, ItemId parent, ItemId after) {
    TreeNodeC& node = Node(state, id);
    TreeNodeC& up = Node(state, parent);
    node.parent = parent;
    node.previous = after;
    node.next = after == 0 ? up.first : Node(state, after).next;
    (after == 0 ? up.first : Node(state, after).next) = id;
    (node.next == 0 ? up.last : Node(state, node.next).previous) = id;
}

// Leaves the node's parent field and its own children in place. The caller either erases the node
// or links it again.
void Unlink(TreeStateC& state, ItemId id) {
    TreeNodeC& node = Node(state, id);
    TreeNodeC& up = Node(state, node.parent);
    (node.previous == 0 ? up.first : Node(state, node.previous).next) = node.next;
    (node.next == 0 ? up.last : Node(state, node.next).previous) = node.previous;
    node.next = node.previous = 0;
}

// True when `id` is `top` itself or lies below it. A `top` of 0 never matches, because the walk
// stops on reaching 0.
bool IsWithin(TreeStateC& state, ItemId id, ItemId top) {
    for (ItemId at = id; at != 0; at = Node(state, at).parent) {
        if (at == top) {
            return true;
        }
    }
    return false;
}

// The rows shown, in order: the items whose ancestors are all expanded.
std::vector<ItemId> VisibleRows(TreeStateC& state) {
    // `pending` is a stack. Children are pushed from last to first, so the first child pops first
    // and rows come out in pre-order. Example: top level A and B, with A expanded and holding A1,
    // gives the rows A, A1, B.
    std::vector<ItemId> rows;
    std::vector<ItemId> pending;
    for (ItemId at = Node(state, 0).last; at != 0; at = Node(state, at).previous) {
        pending.push_back(at);
    }
    while (!pending.empty()) {
        const ItemId id = pending.back();
        pending.pop_back();
        rows.push_back(id);
        const TreeNodeC& node = Node(state, id);
        if ((node.state & TVIS_EXPANDED) != 0) {
            for (ItemId at = node.last; at != 0; at = Node(state, at).previous) {
                pending.push_back(at);
            }
        }
    }
    return rows;
}

// Top-level items have depth 0.
int Depth(TreeStateC& state, ItemId id) {
    int depth = 0;
    for (ItemId at = Node(state, id).parent; at != 0; at = Node(state, at).parent) {
        ++depth;
    }
    return depth;
}

// For id 0 the item has mask 0, which tells the parent "no item".
TvItemC NotifyItem(TreeStateC& state, ItemId id) {
    TvItemC item;
    if (id != 0) {
        const TreeNodeC& node = Node(state, id);
        item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        item.item = ToHandle(id);
        item.state = node.state;
        item.lParam = node.data;
    }
    return item;
}

// Declared early because ShowItem and SelectCaret call ExpandItem, and ExpandItem calls
// SelectCaret.
bool ExpandItem(WindowHandle window, TreeStateC& state, ItemId id, uint32_t action, bool byUser);

// Expands every collapsed ancestor of the item, so that it is shown.
void ShowItem(WindowHandle window, TreeStateC& state, ItemId id) {
    // Ancestors are collected bottom-up and expanded from the outermost down. The expansions count
    // as message-driven, so an ancestor already expanded once is opened without notifying.
    std::vector<ItemId> ancestors;
    for (ItemId at = Node(state, id).parent; at != 0; at = Node(state, at).parent) {
        ancestors.push_back(at);
    }
    for (auto at = ancestors.rbegin(); at != ancestors.rend(); ++at) {
        if ((Node(state, *at).state & TVIS_EXPANDED) == 0) {
            ExpandItem(window, state, *at, TVE_EXPAND, false);
        }
    }
}

// Moves the selection; the parent may refuse unless `forced`.
bool SelectCaret(WindowHandle window, TreeStateC& state, ItemId id, uint32_t action, bool forced) {
    // Selecting the current caret succeeds without any notification.
    if (id == state.caret) {
        return true;
    }
    NmTreeViewC record;
    record.action = action;
    record.itemOld = NotifyItem(state, state.caret);
    record.itemNew = NotifyItem(state, id);
    // Even a forced change still sends TVN_SELCHANGING. A non-zero answer only refuses the change
    // when it is not forced.
    if (NotifyParent(window, TVN_SELCHANGING, &record.header) != 0 && !forced) {
        return false;
    }
    if (id != 0 && state.nodes.count(id) == 0) {
        return false;  // the parent deleted it meanwhile
    }
    // The old caret's selected bit is cleared only if it still exists, since the parent may have
    // deleted it during the notification.
    if (state.nodes.count(state.caret) != 0 && state.caret != 0) {
        Node(state, state.caret).state &= ~TVIS_SELECTED;
    }
    const ItemId old = state.caret;
    state.caret = id;
    if (id != 0) {
        Node(state, id).state |= TVIS_SELECTED;
        // Showing the new caret may expand ancestors, which can notify the parent again.
        ShowItem(window, state, id);
    }
    // The record is rebuilt from scratch. itemOld is empty when the old caret no longer exists.
    record = NmTreeViewC{};
    record.action = action;
    record.itemOld = state.nodes.count(old) != 0 ? NotifyItem(state, old) : TvItemC{};
    record.itemNew = NotifyItem(state, id);
    NotifyParent(window, TVN_SELCHANGED, &record.header);
    return true;
}

// Expands or collapses an item with children. A person's action tells the parent every time;
// a message only until the item was expanded once. A collapse that hides the selected item
// selects the collapsed one.
bool ExpandItem(WindowHandle window, TreeStateC& state, ItemId id, uint32_t action, bool byUser) {
    TreeNodeC& node = Node(state, id);
    // An item with neither children nor childrenFlag cannot expand. childrenFlag alone lets an
    // empty item expand.
    if (node.first == 0 && node.childrenFlag == 0) {
        return false;
    }
    const bool expanded = (node.state & TVIS_EXPANDED) != 0;
    // TVE_TOGGLE flips the state. Any other action expands only when it equals TVE_EXPAND, and
    // otherwise collapses. For example, TVE_COLLAPSE on a collapsed item makes expand equal
    // expanded, so the call returns false.
    const bool expand = action == TVE_TOGGLE ? !expanded : action == TVE_EXPAND;
    if (expand == expanded) {
        return false;
    }
    // Once TVIS_EXPANDEDONCE is set, message-driven changes stop notifying, while a person's
    // clicks and keys always notify.
    const bool notify = byUser || (node.state & TVIS_EXPANDEDONCE) == 0;
    NmTreeViewC record;
    record.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    record.itemNew = NotifyItem(state, id);
    if (notify && NotifyParent(window, TVN_ITEMEXPANDING, &record.header) != 0) {
        return false;
    }
    // The parent may delete the item during TVN_ITEMEXPANDING, which would invalidate `node`, so
    // the item is looked up again.
    if (state.nodes.count(id) == 0) {
        return false;
    }
    TreeNodeC& changed = Node(state, id);
    changed.state =
        expand ? changed.state | TVIS_EXPANDED | TVIS_EXPANDEDONCE : changed.state & ~TVIS_EXPANDED;
    if (notify) {
        record.itemNew = NotifyItem(state, id);
        NotifyParent(window, TVN_ITEMEXPANDED, &record.header);
    }
    // A selection hidden by the collapse moves to the collapsed item. The move is forced, so the
    // parent cannot refuse it.
    if (!expand && state.caret != id && state.nodes.count(state.caret) != 0 &&
        IsWithin(state, state.caret, id)) {
        SelectCaret(window, state, id, TVC_UNKNOWN, true);
    }
    return true;
}

TreeItemHandle InsertItem(TreeStateC& state, const TvInsertStructC& insert) {
    ItemId parent = 0;
    if (!ParentId(state, insert.parent, &parent)) {
        return nullptr;
    }
    const TreeNodeC& up = Node(state, parent);
    ItemId after = 0;
    // A null position or TVI_LAST appends. TVI_SORT walks back from the last child past siblings
    // whose text compares greater, ignoring case, so an equal text goes after existing ones.
    // Example: with children "a" and "c", inserting "b" passes "c", stops at "a" and lands between
    // them. TVI_FIRST keeps `after` at 0.
    if (insert.insertAfter == nullptr || insert.insertAfter == TVI_LAST) {
        after = up.last;
    } else if (insert.insertAfter == TVI_SORT) {
        after = up.last;
        while (after != 0 && CompareNoCase(Node(state, after).text, insert.item.text) > 0) {
            after = Node(state, after).previous;
        }
    } else if (insert.insertAfter != TVI_FIRST) {
        const TreeNodeC* sibling = Find(state, insert.insertAfter);
        // An explicit position must be a child of the same parent, or nothing is inserted.
        if (sibling == nullptr || sibling->parent != parent) {
            return nullptr;
        }
        after = ToId(insert.insertAfter);
    }
    // The id is taken only after the checks pass, so a failed insert uses none.
    const ItemId id = NewItemId();
    TreeNodeC node;
    const TvItemC& item = insert.item;
    node.text = (item.mask & TVIF_TEXT) != 0 ? item.text : "";
    node.data = (item.mask & TVIF_PARAM) != 0 ? item.lParam : 0;
    node.image = (item.mask & TVIF_IMAGE) != 0 ? item.image : 0;
    node.selectedImage = (item.mask & TVIF_SELECTEDIMAGE) != 0 ? item.selectedImage : 0;
    node.childrenFlag = (item.mask & TVIF_CHILDREN) != 0 ? item.children : 0;
    // Only bits within stateMask are kept, and TVIS_SELECTED is always dropped, so selection
    // changes go only through SelectCaret.
    node.state = (item.mask & TVIF_STATE) != 0 ? item.state & item.stateMask & ~TVIS_SELECTED : 0;
    state.nodes.emplace(id, std::move(node));
    Link(state, id, parent, after);
    return ToHandle(id);
}

// Deletes the item and everything below it, each child before its parent, each with
// TVN_DELETEITEM; without recursion, however deep the tree.
void DeleteTree(WindowHandle window, TreeStateC& state, ItemId id) {
    // Descends to the deepest first child, deletes it, steps back up to its parent and repeats.
    // Example: A with children A1 (which holds A1a) and A2 is deleted in the order A1a, A1, A2, A.
    ItemId at = id;
    for (;;) {
        while (Node(state, at).first != 0) {
            at = Node(state, at).first;
        }
        const ItemId parent = Node(state, at).parent;
        NmTreeViewC record;
        record.itemOld = NotifyItem(state, at);
        // TVN_DELETEITEM is sent while the node is still linked and in the map, so the parent can
        // still read it.
        NotifyParent(window, TVN_DELETEITEM, &record.header);
        Unlink(state, at);
        state.nodes.erase(at);
        if (at == id) {
            return;
        }
        at = parent;
    }
}

bool DeleteItem(WindowHandle window, TreeStateC& state, TreeItemHandle handle) {
    // TVI_ROOT first clears the selection with a forced change, then deletes the top-level
    // subtrees one at a time.
    if (handle == TVI_ROOT) {
        SelectCaret(window, state, 0, TVC_UNKNOWN, true);
        while (Node(state, 0).first != 0) {
            DeleteTree(window, state, Node(state, 0).first);
        }
        state.firstVisible = state.dropHilite = 0;
        return true;
    }
    if (Find(state, handle) == nullptr) {
        return false;
    }
    const ItemId id = ToId(handle);
    // A selection inside the subtree about to be deleted moves first to the next sibling, then the
    // previous one, then the parent. A top-level item's parent is 0, which leaves nothing
    // selected.
    if (state.caret != 0 && IsWithin(state, state.caret, id)) {
        const TreeNodeC& node = Node(state, id);
        SelectCaret(window, state,
                    node.next != 0       ? node.next
                    : node.previous != 0 ? node.previous
                                         : node.parent,
                    TVC_UNKNOWN, true);
    }
    for (ItemId* mark : {&state.firstVisible, &state.dropHilite}) {
        if (*mark != 0 && IsWithin(state, *mark, id)) {
            *mark = 0;
        }
    }
    // Checked again because the selection notifications may already have deleted the item.
    if (state.nodes.count(id) != 0) {
        DeleteTree(window, state, id);
    }
    return true;
}

// Sorts the children of `top`, and with `recurse` those of every item below it too.
template <typename Less>
void SortChildren(TreeStateC& state, ItemId top, bool recurse, const Less& less) {
    // `parents` is an explicit stack. Each parent's children are stable-sorted and linked back in
    // order by appending after the current last child. Equal items keep their previous order.
    std::vector<ItemId> parents{top};
    while (!parents.empty()) {
        const ItemId parent = parents.back();
        parents.pop_back();
        std::vector<ItemId> children;
        for (ItemId at = Node(state, parent).first; at != 0; at = Node(state, at).next) {
            children.push_back(at);
        }
        std::stable_sort(children.begin(), children.end(), less);
        TreeNodeC& up = Node(state, parent);
        // Clearing first and last lets Link rebuild the chain. Each child's old sibling links are
        // overwritten as it is linked.
        up.first = up.last = 0;
        for (ItemId child : children) {
            Link(state, child, parent, Node(state, parent).last);
            if (recurse) {
                parents.push_back(child);
            }
        }
    }
}

TreeItemHandle NextItem(TreeStateC& state, uint32_t relation, TreeItemHandle from) {
    // TVGN_ROOT, or TVGN_CHILD of no item or of TVI_ROOT, gives the first top-level item.
    if (relation == TVGN_ROOT ||
        (relation == TVGN_CHILD && (from == nullptr || from == TVI_ROOT))) {
        return ToHandle(Node(state, 0).first);
    }
    if (relation == TVGN_CARET || relation == TVGN_DROPHILITE) {
        return ToHandle(relation == TVGN_CARET ? state.caret : state.dropHilite);
    }
    // Rows are built only for relations numbered at or above TVGN_FIRSTVISIBLE. For the others the
    // vector stays empty.
    const std::vector<ItemId> rows =
        relation >= TVGN_FIRSTVISIBLE ? VisibleRows(state) : std::vector<ItemId>{};
    if (relation == TVGN_FIRSTVISIBLE) {
        // A first visible row set through SelectItem wins. Otherwise the first shown row is used,
        // or none when the tree is empty.
        return ToHandle(state.firstVisible != 0 ? state.firstVisible
                        : rows.empty()          ? 0
                                                : rows.front());
    }
    if (relation == TVGN_LASTVISIBLE) {
        return ToHandle(rows.empty() ? 0 : rows.back());
    }
    const TreeNodeC* node = Find(state, from);
    if (node == nullptr) {
        return nullptr;
    }
    switch (relation) {
        case TVGN_NEXT:
            return ToHandle(node->next);
        case TVGN_PREVIOUS:
            return ToHandle(node->previous);
        case TVGN_PARENT:
            return ToHandle(node->parent);
        case TVGN_CHILD:
            return ToHandle(node->first);
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            // An item hidden under a collapsed ancestor is not among the rows, so it has no next
            // or previous visible item.
            auto at = std::find(rows.begin(), rows.end(), ToId(from));
            if (at == rows.end()) {
                return nullptr;
            }
            if (relation == TVGN_NEXTVISIBLE) {
                return ++at == rows.end() ? nullptr : ToHandle(*at);
            }
            return at == rows.begin() ? nullptr : ToHandle(*--at);
        }
        default:
            return nullptr;
    }
}

intptr_t SelectItem(WindowHandle window, TreeStateC& state, uint32_t relation,
                    TreeItemHandle handle) {
    const ItemId id = ToId(handle);
    // A non-null handle must name an existing item. A null handle means id 0, which removes the
    // selection, resets the first visible row or clears the drop highlight.
    if (handle != nullptr && Find(state, handle) == nullptr) {
        return 0;
    }
    switch (relation) {
        case TVGN_CARET:
            return SelectCaret(window, state, id, TVC_UNKNOWN, false) ? 1 : 0;
        case TVGN_FIRSTVISIBLE:
            if (id != 0) {
                ShowItem(window, state, id);
            }
            state.firstVisible = id;
            return 1;
        case TVGN_DROPHILITE:
            // The previous drop highlight loses its bit only if it still exists.
            if (Find(state, ToHandle(state.dropHilite)) != nullptr) {
                Node(state, state.dropHilite).state &= ~TVIS_DROPHILITED;
            }
            state.dropHilite = id;
            if (id != 0) {
                Node(state, id).state |= TVIS_DROPHILITED;
            }
            return 1;
        default:
            return 0;
    }
}

intptr_t GetItem(TreeStateC& state, TvItemC* item) {
    const TreeNodeC* node = item == nullptr ? nullptr : Find(state, item->item);
    if (node == nullptr) {
        return 0;
    }
    if ((item->mask & TVIF_TEXT) != 0) {
        item->text = node->text;
    }
    if ((item->mask & TVIF_IMAGE) != 0) {
        item->image = node->image;
    }
    if ((item->mask & TVIF_SELECTEDIMAGE) != 0) {
        item->selectedImage = node->selectedImage;
    }
    if ((item->mask & TVIF_PARAM) != 0) {
        item->lParam = node->data;
    }
    if ((item->mask & TVIF_STATE) != 0) {
        // A stateMask of 0 returns every state bit.
        item->state = node->state & (item->stateMask != 0 ? item->stateMask : ~0u);
    }
    if ((item->mask & TVIF_CHILDREN) != 0) {
        // Reports 1 whenever real children exist, and otherwise the stored flag.
        item->children = node->first != 0 ? 1 : node->childrenFlag;
    }
    return 1;
}

intptr_t SetItem(TreeStateC& state, const TvItemC* item) {
    TreeNodeC* node = item == nullptr ? nullptr : Find(state, item->item);
    if (node == nullptr) {
        return 0;
    }
    if ((item->mask & TVIF_TEXT) != 0) {
        node->text = item->text;
    }
    if ((item->mask & TVIF_IMAGE) != 0) {
        node->image = item->image;
    }
    if ((item->mask & TVIF_SELECTEDIMAGE) != 0) {
        node->selectedImage = item->selectedImage;
    }
    if ((item->mask & TVIF_PARAM) != 0) {
        node->data = item->lParam;
    }
    if ((item->mask & TVIF_STATE) != 0) {
        // Only bits within stateMask change. They are written directly, with no notification and
        // no change to the caret.
        node->state = (node->state & ~item->stateMask) | (item->state & item->stateMask);
    }
    if ((item->mask & TVIF_CHILDREN) != 0) {
        node->childrenFlag = item->children;
    }
    return 1;
}

// The row under a point, as a hit test finds it.
ItemId RowAt(TreeStateC& state, int32_t y) {
    // y is counted from the firstVisible row. Example: with itemHeight 16 and firstVisible as row
    // 2, y = 40 gives row 2 + 2 = 4. If firstVisible is not among the rows, counting starts at row
    // 0.
    if (y < 0) {
        return 0;
    }
    const std::vector<ItemId> rows = VisibleRows(state);
    const auto top = std::find(rows.begin(), rows.end(), state.firstVisible);
    const size_t first = top == rows.end() ? 0 : static_cast<size_t>(top - rows.begin());
    const size_t index = first + static_cast<size_t>(y / state.itemHeight);
    return index < rows.size() ? rows[index] : 0;
}

// A press of the left button: on an item's button it expands or collapses the item, elsewhere
// on its row it selects it.
void Click(WindowHandle window, TreeStateC& state, intptr_t point) {
    NotifyHeaderC header;
    // A non-zero answer to NM_CLICK swallows the click.
    if (NotifyParent(window, NM_CLICK, &header) != 0) {
        return;
    }
    const ItemId id = RowAt(state, PointParamY(point));
    if (id == 0) {
        return;
    }
    const uint32_t style = GetWindowStyle(window);
    // `level` adds a column when lines reach the root. The button sits in the indent column just
    // left of the item. Example: depth 1 with TVS_LINESATROOT gives level 2 and a button for x in
    // [19, 38). Without that style, top-level items have level 0 and never hit a button.
    const int level = Depth(state, id) + ((style & TVS_LINESATROOT) != 0 ? 1 : 0);
    const int32_t x = PointParamX(point);
    if ((style & TVS_HASBUTTONS) != 0 && level > 0 && x >= (level - 1) * kIndent &&
        x < level * kIndent) {
        ExpandItem(window, state, id, TVE_TOGGLE, true);
        return;
    }
    SelectCaret(window, state, id, TVC_BYMOUSE, false);
}

void DoubleClick(WindowHandle window, TreeStateC& state, intptr_t point) {
    NotifyHeaderC header;
    if (NotifyParent(window, NM_DBLCLK, &header) != 0) {
        return;
    }
    const ItemId id = RowAt(state, PointParamY(point));
    // A double click toggles wherever on the row it lands, as a person's action.
    if (id != 0 && state.nodes.count(id) != 0) {
        ExpandItem(window, state, id, TVE_TOGGLE, true);
    }
}

// The arrows move the selection through the rows shown; Right expands or steps into the first
// child, Left collapses or steps to the parent.
void KeyDown(WindowHandle window, TreeStateC& state, uint32_t key) {
    const std::vector<ItemId> rows = VisibleRows(state);
    if (rows.empty()) {
        return;
    }
    auto at = std::find(rows.begin(), rows.end(), state.caret);
    ItemId target = 0;
    // When the caret is not among the shown rows, any key, including ones not handled below,
    // selects the first row.
    if (key == VK_HOME || at == rows.end()) {
        target = rows.front();
    } else if (key == VK_END) {
        target = rows.back();
    } else if (key == VK_DOWN) {
        // At either end the target is the caret itself, which SelectCaret treats as no change.
        target = at + 1 == rows.end() ? *at : *(at + 1);
    } else if (key == VK_UP) {
        target = at == rows.begin() ? *at : *(at - 1);
    } else if (key == VK_RIGHT || key == VK_LEFT) {
        const TreeNodeC& node = Node(state, *at);
        const bool expanded = (node.state & TVIS_EXPANDED) != 0;
        // Right on a collapsed item tries to expand it and stops there, even when it has no
        // children. On an expanded item it moves to the first child, and Left moves to the parent.
        // A parent of 0 selects nothing.
        if (key == VK_RIGHT && !expanded) {
            ExpandItem(window, state, *at, TVE_EXPAND, true);
            return;
        }
        if (key == VK_LEFT && expanded) {
            ExpandItem(window, state, *at, TVE_COLLAPSE, true);
            return;
        }
        target = key == VK_RIGHT ? node.first : node.parent;
    } else {
        return;
    }
    if (target != 0) {
        SelectCaret(window, state, target, TVC_BYKEYBOARD, false);
    }
}

std::string DescribeItem(const TreeStateC& state, ItemId id, const TreeNodeC& node) {
    std::string line = "item " + QuoteText(node.text) + " data=" + std::to_string(node.data) +
                       " image=" + std::to_string(node.image) + "/" +
                       std::to_string(node.selectedImage);
    const std::pair<uint32_t, const char*> flags[] = {{TVIS_EXPANDED, " expanded"},
                                                      {TVIS_SELECTED, " selected"},
                                                      {TVIS_BOLD, " bold"},
                                                      {TVIS_DROPHILITED, " drop-hilite"}};
    for (const auto& [bit, name] : flags) {
        if ((node.state & bit) != 0) {
            line += name;
        }
    }
    if (id == state.caret) {
        line += " caret";
    }
    return line;
}

// Every item in order, each child indented below its parent.
void Describe(WindowHandle, TreeStateC& state, const std::string& indent, std::string* out) {
    // The count leaves out the root.
    AppendDescribeLine(indent, out, "count=" + std::to_string(state.nodes.size() - 1));
    ItemId at = Node(state, 0).first;
    size_t depth = 0;
    while (at != 0) {
        const TreeNodeC& node = Node(state, at);
        AppendDescribeLine(indent, out,
                           std::string(2 * depth, ' ') + DescribeItem(state, at, node));
        if (node.first != 0) {
            at = node.first;
            ++depth;
            continue;
        }
        // Climbs until an ancestor has a next sibling, lowering the indent at each step except the
        // one that reaches the root. The walk ends when it reaches 0.
        while (at != 0 && Node(state, at).next == 0) {
            at = Node(state, at).parent;
            depth -= at != 0 ? 1 : 0;
        }
        if (at != 0) {
            at = Node(state, at).next;
        }
    }
}

intptr_t HandleTreeMessage(WindowHandle window, TreeStateC& state, uint32_t message,
                           uintptr_t wParam, intptr_t lParam) {
    const auto handle = reinterpret_cast<TreeItemHandle>(lParam);
    switch (message) {
        case TVM_INSERTITEM:
            // A null insert record answers 0, the null handle.
            return lParam == 0 ? 0
                               : reinterpret_cast<intptr_t>(InsertItem(
                                     state, *reinterpret_cast<const TvInsertStructC*>(lParam)));
        case TVM_DELETEITEM:
            return DeleteItem(window, state, handle) ? 1 : 0;
        case TVM_EXPAND:
            // wParam is masked with TVE_TOGGLE and treated as message-driven, so an item already
            // expanded once changes silently.
            return Find(state, handle) != nullptr &&
                           ExpandItem(window, state, ToId(handle),
                                      static_cast<uint32_t>(wParam) & TVE_TOGGLE, false)
                       ? 1
                       : 0;
        case TVM_GETCOUNT:
            // The root is not counted.
            return static_cast<intptr_t>(state.nodes.size() - 1);
        case TVM_GETIMAGELIST:
        case TVM_SETIMAGELIST: {
            // Four image-list slots. Both messages answer the slot's previous value.
            if (wParam >= 4) {
                return 0;
            }
            const intptr_t old = state.imageLists[wParam];
            if (message == TVM_SETIMAGELIST) {
                state.imageLists[wParam] = lParam;
            }
            return old;
        }
        case TVM_GETNEXTITEM:
            return reinterpret_cast<intptr_t>(
                NextItem(state, static_cast<uint32_t>(wParam), handle));
        case TVM_SELECTITEM:
            return SelectItem(window, state, static_cast<uint32_t>(wParam), handle);
        case TVM_GETITEM:
            return GetItem(state, reinterpret_cast<TvItemC*>(lParam));
        case TVM_SETITEM:
            return SetItem(state, reinterpret_cast<const TvItemC*>(lParam));
        case TVM_GETVISIBLECOUNT:
            // Integer division, so a partly visible last row is not counted.
            return GetWindowRect(window).Height() / state.itemHeight;
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TvHitTestInfoC*>(lParam);
            if (info == nullptr) {
                return 0;
            }
            const ItemId id = RowAt(state, info->y);
            info->item = ToHandle(id);
            // A found row reports its label. Otherwise a y at or below 0 reports below, and a
            // negative y reports nowhere. The answer is the handle, null when no row was hit.
            info->flags = id != 0 ? TVHT_ONITEMLABEL : info->y >= 0 ? TVHT_BELOW : TVHT_NOWHERE;
            return reinterpret_cast<intptr_t>(info->item);
        }
        case TVM_SORTCHILDREN:
        case TVM_SORTCHILDRENCB: {
            const auto* sort = message == TVM_SORTCHILDRENCB
                                   ? reinterpret_cast<const TvSortCbC*>(lParam)
                                   : nullptr;
            ItemId parent = 0;
            // The callback form needs a record with a compare function and takes its parent from
            // that record. The plain form takes the parent handle from lParam. In both forms a
            // non-zero wParam sorts every level below as well.
            if ((message == TVM_SORTCHILDRENCB && (sort == nullptr || sort->compare == nullptr)) ||
                !ParentId(state, sort != nullptr ? sort->parent : handle, &parent)) {
                return 0;
            }
            if (sort == nullptr) {
                SortChildren(state, parent, wParam != 0, [&state](ItemId a, ItemId b) {
                    return CompareNoCase(Node(state, a).text, Node(state, b).text) < 0;
                });
            } else {
                SortChildren(state, parent, wParam != 0, [&state, sort](ItemId a, ItemId b) {
                    // Items are compared by their data, with the caller's sortValue passed
                    // through.
                    return sort->compare(Node(state, a).data, Node(state, b).data,
                                         sort->sortValue) < 0;
                });
            }
            return 1;
        }
        case TVM_ENSUREVISIBLE:
            if (Find(state, handle) == nullptr) {
                return 0;
            }
            ShowItem(window, state, ToId(handle));
            return 1;
        case TVM_SETITEMHEIGHT: {
            const int32_t old = state.itemHeight;
            const auto height = static_cast<int32_t>(static_cast<intptr_t>(wParam));
            // -1 restores the default height. Any other value is kept at least 1, so RowAt never
            // divides by zero.
            state.itemHeight = height == -1 ? kTreeItemHeight : std::max(1, height);
            return old;
        }
        case TVM_GETITEMHEIGHT:
            return state.itemHeight;
        case TVM_GETITEMSTATE: {
            const TreeNodeC* node = Find(state, reinterpret_cast<TreeItemHandle>(wParam));
            // The handle comes in wParam and the state mask in lParam.
            return node == nullptr ? 0 : static_cast<intptr_t>(node->state & lParam);
        }
        default:
            return 0;
    }
}

intptr_t OnTreeViewMessage(WindowHandle window, TreeStateC& state, uint32_t message,
                           uintptr_t wParam, intptr_t lParam) {
    // Messages numbered from TVM_INSERTITEM through TVM_GETITEMSTATE go to HandleTreeMessage,
    // which answers 0 for any it does not handle.
    if (message >= TVM_INSERTITEM && message <= TVM_GETITEMSTATE) {
        return HandleTreeMessage(window, state, message, wParam, lParam);
    }
    switch (message) {
        case WM_LBUTTONDOWN:
            Click(window, state, lParam);
            return 0;
        case WM_LBUTTONDBLCLK:
            DoubleClick(window, state, lParam);
            return 0;
        case WM_RBUTTONDOWN: {
            NotifyHeaderC header;
            NotifyParent(window, NM_RCLICK, &header);
            return 0;
        }
        case WM_KEYDOWN:
            KeyDown(window, state, static_cast<uint32_t>(wParam));
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NotifyHeaderC header;
            NotifyParent(window, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &header);
            return 0;
        }
        default:
            // Everything else goes to AnswerCommonListMessage, which is given Describe.
            return AnswerCommonListMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t TreeViewProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<TreeStateC, OnTreeViewMessage>(window, message, wParam, lParam);
}

intptr_t TreeViewC::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) const {
    return SendMessage(window_, message, wParam, lParam);
}

TreeItemHandle TreeViewC::InsertItem(const std::string& text, TreeItemHandle parent,
                                     TreeItemHandle insertAfter) {
    TvInsertStructC insert;
    insert.parent = parent;
    insert.insertAfter = insertAfter;
    insert.item.mask = TVIF_TEXT;
    insert.item.text = text;
    return reinterpret_cast<TreeItemHandle>(
        Send(TVM_INSERTITEM, 0, reinterpret_cast<intptr_t>(&insert)));
}
// A null item is refused without sending a message.
bool TreeViewC::DeleteItem(TreeItemHandle item) {
    return item != nullptr && Send(TVM_DELETEITEM, 0, reinterpret_cast<intptr_t>(item)) != 0;
}
// Deleting TVI_ROOT removes every item and clears the selection.
bool TreeViewC::DeleteAllItems() {
    return Send(TVM_DELETEITEM, 0, reinterpret_cast<intptr_t>(TVI_ROOT)) != 0;
}
bool TreeViewC::Expand(TreeItemHandle item, uint32_t action) {
    return Send(TVM_EXPAND, action, reinterpret_cast<intptr_t>(item)) != 0;
}
int TreeViewC::GetCount() const {
    return static_cast<int>(Send(TVM_GETCOUNT, 0, 0));
}
TreeItemHandle TreeViewC::GetNextItem(TreeItemHandle item, uint32_t relation) const {
    return reinterpret_cast<TreeItemHandle>(
        Send(TVM_GETNEXTITEM, relation, reinterpret_cast<intptr_t>(item)));
}
TreeItemHandle TreeViewC::GetRootItem() const {
    return GetNextItem(nullptr, TVGN_ROOT);
}
TreeItemHandle TreeViewC::GetChildItem(TreeItemHandle item) const {
    return GetNextItem(item, TVGN_CHILD);
}
TreeItemHandle TreeViewC::GetNextSiblingItem(TreeItemHandle item) const {
    return GetNextItem(item, TVGN_NEXT);
}
TreeItemHandle TreeViewC::GetParentItem(TreeItemHandle item) const {
    return GetNextItem(item, TVGN_PARENT);
}
TreeItemHandle TreeViewC::GetSelectedItem() const {
    return GetNextItem(nullptr, TVGN_CARET);
}
bool TreeViewC::ItemHasChildren(TreeItemHandle item) const {
    TvItemC data;
    data.mask = TVIF_CHILDREN;
    data.item = item;
    // True when the item has real children or a set children flag, and false for an unknown item.
    return Send(TVM_GETITEM, 0, reinterpret_cast<intptr_t>(&data)) != 0 && data.children != 0;
}
bool TreeViewC::SelectItem(TreeItemHandle item) {
    return Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<intptr_t>(item)) != 0;
}
bool TreeViewC::SelectSetFirstVisible(TreeItemHandle item) {
    return Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<intptr_t>(item)) != 0;
}
// For an unknown item the message fills nothing, so the text comes back empty.
std::string TreeViewC::GetItemText(TreeItemHandle item) const {
    TvItemC data;
    data.mask = TVIF_TEXT;
    data.item = item;
    Send(TVM_GETITEM, 0, reinterpret_cast<intptr_t>(&data));
    return data.text;
}
bool TreeViewC::SetItemText(TreeItemHandle item, const std::string& text) {
    TvItemC data;
    data.mask = TVIF_TEXT;
    data.item = item;
    data.text = text;
    return Send(TVM_SETITEM, 0, reinterpret_cast<intptr_t>(&data)) != 0;
}
intptr_t TreeViewC::GetItemData(TreeItemHandle item) const {
    TvItemC data;
    data.mask = TVIF_PARAM;
    data.item = item;
    Send(TVM_GETITEM, 0, reinterpret_cast<intptr_t>(&data));
    // For an unknown item the value comes back 0.
    return data.lParam;
}
bool TreeViewC::SetItemData(TreeItemHandle item, intptr_t value) {
    TvItemC data;
    data.mask = TVIF_PARAM;
    data.item = item;
    data.lParam = value;
    return Send(TVM_SETITEM, 0, reinterpret_cast<intptr_t>(&data)) != 0;
}
uint32_t TreeViewC::GetItemState(TreeItemHandle item, uint32_t mask) const {
    return static_cast<uint32_t>(Send(TVM_GETITEMSTATE, reinterpret_cast<uintptr_t>(item), mask));
}
bool TreeViewC::SetItemState(TreeItemHandle item, uint32_t state, uint32_t mask) {
    TvItemC data;
    data.mask = TVIF_STATE;
    data.item = item;
    data.state = state;
    data.stateMask = mask;
    return Send(TVM_SETITEM, 0, reinterpret_cast<intptr_t>(&data)) != 0;
}
bool TreeViewC::SetItemImage(TreeItemHandle item, int image, int selectedImage) {
    TvItemC data;
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.item = item;
    data.image = image;
    data.selectedImage = selectedImage;
    return Send(TVM_SETITEM, 0, reinterpret_cast<intptr_t>(&data)) != 0;
}
bool TreeViewC::SortChildren(TreeItemHandle parent) {
    // Sorts only the direct children, by text and ignoring case, since wParam 0 means no
    // recursion.
    return Send(TVM_SORTCHILDREN, 0, reinterpret_cast<intptr_t>(parent)) != 0;
}
bool TreeViewC::EnsureVisible(TreeItemHandle item) {
    return Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<intptr_t>(item)) != 0;
}

}  // namespace platform
