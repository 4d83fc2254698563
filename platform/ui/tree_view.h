// The tree view ("SysTreeView32"): items with a text, a value, images and state bits, each with
// its parent and its children in order. Item handles are never reused while the process lives,
// so a handle of a deleted item, or of another tree, is refused everywhere. One item is the
// selected one (the caret); a click, a key or TVM_SELECTITEM moves it and tells the parent
// (TVN_SELCHANGING, which the parent may refuse, and TVN_SELCHANGED, with the old and the new
// item). Expanding and collapsing tell the parent likewise (TVN_ITEMEXPANDING, TVN_ITEMEXPANDED).
// Every item is one row high; the rows shown are those whose ancestors are all expanded.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/window.h"

namespace platform {

struct TreeItemTag;
using TreeItemHandle = TreeItemTag*;

// Places of TVM_INSERTITEM and the root as a parent.
inline TreeItemHandle const TVI_ROOT = reinterpret_cast<TreeItemHandle>(intptr_t{-0x10000});
inline TreeItemHandle const TVI_FIRST = reinterpret_cast<TreeItemHandle>(intptr_t{-0x0FFFF});
inline TreeItemHandle const TVI_LAST = reinterpret_cast<TreeItemHandle>(intptr_t{-0x0FFFE});
inline TreeItemHandle const TVI_SORT = reinterpret_cast<TreeItemHandle>(intptr_t{-0x0FFFD});

constexpr uint32_t TVS_HASBUTTONS = 0x0001;
constexpr uint32_t TVS_HASLINES = 0x0002;
constexpr uint32_t TVS_LINESATROOT = 0x0004;
constexpr uint32_t TVS_EDITLABELS = 0x0008;
constexpr uint32_t TVS_DISABLEDRAGDROP = 0x0010;
constexpr uint32_t TVS_SHOWSELALWAYS = 0x0020;
constexpr uint32_t TVS_NOTOOLTIPS = 0x0080;
constexpr uint32_t TVS_CHECKBOXES = 0x0100;
constexpr uint32_t TVS_TRACKSELECT = 0x0200;
constexpr uint32_t TVS_SINGLEEXPAND = 0x0400;
constexpr uint32_t TVS_FULLROWSELECT = 0x1000;

// TvItemC::mask: which fields count.
constexpr uint32_t TVIF_TEXT = 0x0001;
constexpr uint32_t TVIF_IMAGE = 0x0002;
constexpr uint32_t TVIF_PARAM = 0x0004;
constexpr uint32_t TVIF_STATE = 0x0008;
constexpr uint32_t TVIF_HANDLE = 0x0010;
constexpr uint32_t TVIF_SELECTEDIMAGE = 0x0020;
constexpr uint32_t TVIF_CHILDREN = 0x0040;

// State bits of an item.
constexpr uint32_t TVIS_SELECTED = 0x0002;
constexpr uint32_t TVIS_CUT = 0x0004;
constexpr uint32_t TVIS_DROPHILITED = 0x0008;
constexpr uint32_t TVIS_BOLD = 0x0010;
constexpr uint32_t TVIS_EXPANDED = 0x0020;
constexpr uint32_t TVIS_EXPANDEDONCE = 0x0040;

// TVM_EXPAND actions.
constexpr uint32_t TVE_COLLAPSE = 0x0001;
constexpr uint32_t TVE_EXPAND = 0x0002;
constexpr uint32_t TVE_TOGGLE = 0x0003;

// TVM_GETNEXTITEM and TVM_SELECTITEM relations.
constexpr uint32_t TVGN_ROOT = 0x0000;
constexpr uint32_t TVGN_NEXT = 0x0001;
constexpr uint32_t TVGN_PREVIOUS = 0x0002;
constexpr uint32_t TVGN_PARENT = 0x0003;
constexpr uint32_t TVGN_CHILD = 0x0004;
constexpr uint32_t TVGN_FIRSTVISIBLE = 0x0005;
constexpr uint32_t TVGN_NEXTVISIBLE = 0x0006;
constexpr uint32_t TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr uint32_t TVGN_DROPHILITE = 0x0008;
constexpr uint32_t TVGN_CARET = 0x0009;
constexpr uint32_t TVGN_LASTVISIBLE = 0x000A;

// TVM_SETIMAGELIST and TVM_GETIMAGELIST: which list.
constexpr uint32_t TVSIL_NORMAL = 0;
constexpr uint32_t TVSIL_STATE = 2;

// NmTreeViewC::action of a selection change.
constexpr uint32_t TVC_UNKNOWN = 0;
constexpr uint32_t TVC_BYMOUSE = 1;
constexpr uint32_t TVC_BYKEYBOARD = 2;

// TvHitTestInfoC::flags.
constexpr uint32_t TVHT_NOWHERE = 0x0001;
constexpr uint32_t TVHT_ONITEMLABEL = 0x0004;
constexpr uint32_t TVHT_BELOW = 0x0200;

struct TvItemC {
    uint32_t mask = 0;
    TreeItemHandle item = nullptr;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    std::string text;  // in for setting, out for getting (TVIF_TEXT)
    int32_t image = 0;
    int32_t selectedImage = 0;
    int32_t children = 0;  // getting: 1 when it has children, else 0
    intptr_t lParam = 0;
};

struct TvInsertStructC {
    TreeItemHandle parent = nullptr;       // none or TVI_ROOT: the top level
    TreeItemHandle insertAfter = nullptr;  // an item of the parent, TVI_FIRST, TVI_LAST or TVI_SORT
    TvItemC item;
};

// The record of TVN_SELCHANGING, TVN_SELCHANGED, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED and
// TVN_DELETEITEM. The items carry the handle, the state and the value (lParam); their texts are
// not filled.
struct NmTreeViewC {
    NotifyHeaderC header;
    uint32_t action = 0;
    TvItemC itemOld;
    TvItemC itemNew;
    int32_t dragX = 0;
    int32_t dragY = 0;
};

struct TvHitTestInfoC {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t flags = 0;
    TreeItemHandle item = nullptr;
};

// Orders two items by their values (lParam) and the sort value: below 0, 0 or above 0.
using TreeCompareFunction = int (*)(intptr_t lParam1, intptr_t lParam2, intptr_t sortValue);

struct TvSortCbC {
    TreeItemHandle parent = nullptr;
    TreeCompareFunction compare = nullptr;
    intptr_t sortValue = 0;
};

// lParam: a TvInsertStructC*. Gives the new item, none on failure.
constexpr uint32_t TVM_INSERTITEM = 0x1100;
// lParam: the item (TVI_ROOT: all). The item, its children and grandchildren go, each with
// TVN_DELETEITEM. Gives 1, or 0 for no item of this tree.
constexpr uint32_t TVM_DELETEITEM = 0x1101;
// wParam: the action; lParam: the item. Gives 1 when something changed.
constexpr uint32_t TVM_EXPAND = 0x1102;
constexpr uint32_t TVM_GETCOUNT = 0x1105;
constexpr uint32_t TVM_GETIMAGELIST = 0x1108;
// wParam: which list; lParam: the image list. Gives the one before.
constexpr uint32_t TVM_SETIMAGELIST = 0x1109;
// wParam: the relation; lParam: the item it starts from. Gives the item, none when there is none.
constexpr uint32_t TVM_GETNEXTITEM = 0x110A;
// wParam: TVGN_CARET (select), TVGN_FIRSTVISIBLE (scroll the item to the top) or
// TVGN_DROPHILITE; lParam: the item (none: no selection). Gives 1, or 0 when refused.
constexpr uint32_t TVM_SELECTITEM = 0x110B;
// lParam: a TvItemC* whose item and mask say what to read.
constexpr uint32_t TVM_GETITEM = 0x110C;
// lParam: a TvItemC* whose item and mask say what to change.
constexpr uint32_t TVM_SETITEM = 0x110D;
constexpr uint32_t TVM_GETVISIBLECOUNT = 0x1110;
// lParam: a TvHitTestInfoC* with a point in client coordinates. Gives the item there.
constexpr uint32_t TVM_HITTEST = 0x1111;
// wParam: nonzero to sort all levels below; lParam: the parent (none or TVI_ROOT: the top
// level). Sorts by text, case ignored.
constexpr uint32_t TVM_SORTCHILDREN = 0x1113;
// lParam: the item; expands its ancestors and scrolls it into view.
constexpr uint32_t TVM_ENSUREVISIBLE = 0x1114;
// wParam: nonzero to sort all levels below; lParam: a TvSortCbC*.
constexpr uint32_t TVM_SORTCHILDRENCB = 0x1115;
// wParam: the height of a row in pixels, -1 for the default. Gives the height before.
constexpr uint32_t TVM_SETITEMHEIGHT = 0x111B;
constexpr uint32_t TVM_GETITEMHEIGHT = 0x111C;
// wParam: the item; lParam: the state bits asked for. Gives the item's state bits among them.
constexpr uint32_t TVM_GETITEMSTATE = 0x1127;

// Notification codes (WM_NOTIFY), as unsigned values.
constexpr uint32_t TVN_SELCHANGING = static_cast<uint32_t>(-401);
constexpr uint32_t TVN_SELCHANGED = static_cast<uint32_t>(-402);
constexpr uint32_t TVN_ITEMEXPANDING = static_cast<uint32_t>(-405);
constexpr uint32_t TVN_ITEMEXPANDED = static_cast<uint32_t>(-406);
constexpr uint32_t TVN_DELETEITEM = static_cast<uint32_t>(-409);

// The default height of a row, in pixels.
constexpr int32_t kTreeItemHeight = 16;

intptr_t TreeViewProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A tree view's messages as calls.
class TreeViewC {
public:
    explicit TreeViewC(WindowHandle window = nullptr) : window_(window) {}
    WindowHandle GetWindow() const { return window_; }

    TreeItemHandle InsertItem(const std::string& text, TreeItemHandle parent = TVI_ROOT,
                              TreeItemHandle insertAfter = TVI_LAST);
    bool DeleteItem(TreeItemHandle item);
    bool DeleteAllItems();
    bool Expand(TreeItemHandle item, uint32_t action);
    int GetCount() const;
    TreeItemHandle GetNextItem(TreeItemHandle item, uint32_t relation) const;
    TreeItemHandle GetRootItem() const;
    TreeItemHandle GetChildItem(TreeItemHandle item) const;
    TreeItemHandle GetNextSiblingItem(TreeItemHandle item) const;
    TreeItemHandle GetParentItem(TreeItemHandle item) const;
    TreeItemHandle GetSelectedItem() const;
    bool ItemHasChildren(TreeItemHandle item) const;
    bool SelectItem(TreeItemHandle item);
    bool SelectSetFirstVisible(TreeItemHandle item);
    std::string GetItemText(TreeItemHandle item) const;
    bool SetItemText(TreeItemHandle item, const std::string& text);
    intptr_t GetItemData(TreeItemHandle item) const;
    bool SetItemData(TreeItemHandle item, intptr_t data);
    uint32_t GetItemState(TreeItemHandle item, uint32_t mask) const;
    bool SetItemState(TreeItemHandle item, uint32_t state, uint32_t mask);
    bool SetItemImage(TreeItemHandle item, int image, int selectedImage);
    bool SortChildren(TreeItemHandle parent);
    bool EnsureVisible(TreeItemHandle item);

private:
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) const;

    WindowHandle window_;
};

}  // namespace platform
