/*
 * Drives a tree-view control through the TreeViewC wrapper and raw messages, checking item order,
 * sorting, handle lifetime, selection and expansion. Each test makes the control as a child of a
 * ListsTestParentC. Its TakeNotifications returns the notifications the parent has recorded so
 * far, and its onNotify hook can answer them, which is how the tests refuse a selection or an
 * expansion. ChildTexts reads one level of the tree back as texts so whole orders can be compared,
 * and PrintWindowTree gives the full state as text.
 */
#include "platform/ui/tree_view.h"

#include <gtest/gtest.h>

#include "platform/base/messages.h"
#include "platform/ui/control_support.h"
#include "platform/ui/window_print.h"
#include "tests/platform/ui/lists_test_parent.h"

namespace platform {
namespace {

using Notifications = std::vector<std::string>;
constexpr uint32_t kTreeStyle =
    TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP;

// Walks the children of `parent` from the first through each next sibling until none is left, so
// the result is the order the control shows them in; TVI_ROOT gives the top level, and an item
// with no children gives an empty list.
std::vector<std::string> ChildTexts(const TreeViewC& tree, TreeItemHandle parent) {
    std::vector<std::string> texts;
    for (TreeItemHandle at = tree.GetChildItem(parent); at != nullptr;
         at = tree.GetNextSiblingItem(at)) {
        texts.push_back(tree.GetItemText(at));
    }
    return texts;
}

TEST(TreeView, KeepsChildrenInOrderAndSortsThem) {
    ListsTestParentC parent;
    TreeViewC tree(parent.AddChild("SysTreeView32", kTreeStyle, 1103, {0, 0, 200, 160}));
    ASSERT_NE(tree.GetWindow(), nullptr);
    // TVI_SORT puts each new root item at its place by text, whatever order they arrive in: b,
    // then A before it, then c after both.
    const TreeItemHandle hostB = tree.InsertItem("b.example", TVI_ROOT, TVI_SORT);
    const TreeItemHandle hostA = tree.InsertItem("A.example", TVI_ROOT, TVI_SORT);
    const TreeItemHandle hostC = tree.InsertItem("c.example", TVI_ROOT, TVI_SORT);
    EXPECT_EQ(ChildTexts(tree, TVI_ROOT),
              (std::vector<std::string>{"A.example", "b.example", "c.example"}));
    // With no insert-after handle the item goes last. The four inserts build 1,2,3,0: /2 alone, /1
    // put first, /3 placed right after `two`, and /0 added at the end.
    const TreeItemHandle two = tree.InsertItem("http://b.example/2", hostB);
    tree.InsertItem("http://b.example/1", hostB, TVI_FIRST);
    tree.InsertItem("http://b.example/3", hostB, two);
    tree.InsertItem("http://b.example/0", hostB);
    EXPECT_EQ(ChildTexts(tree, hostB),
              (std::vector<std::string>{"http://b.example/1", "http://b.example/2",
                                        "http://b.example/3", "http://b.example/0"}));
    // SortChildren orders only the children of hostB by their texts; the root order is left as it
    // was.
    EXPECT_TRUE(tree.SortChildren(hostB));
    EXPECT_EQ(ChildTexts(tree, hostB),
              (std::vector<std::string>{"http://b.example/0", "http://b.example/1",
                                        "http://b.example/2", "http://b.example/3"}));
    EXPECT_EQ(tree.GetParentItem(two), hostB);
    EXPECT_EQ(tree.GetParentItem(hostB), nullptr);
    EXPECT_EQ(tree.GetNextItem(hostB, TVGN_PREVIOUS), hostA);
    EXPECT_EQ(tree.GetNextSiblingItem(hostC), nullptr);
    EXPECT_TRUE(tree.ItemHasChildren(hostB));
    EXPECT_FALSE(tree.ItemHasChildren(hostA));
    // Three hosts and the four children of hostB: the count covers every level.
    EXPECT_EQ(tree.GetCount(), 7);

    // Sorting by a comparison of the items' values, below every level.
    tree.SetItemData(hostA, 3);
    tree.SetItemData(hostB, 1);
    tree.SetItemData(hostC, 2);
    // The compare callback gets the two items' data values, and its third argument is unused here;
    // ascending data 1, 2, 3 puts b, c, A in that order, which no text order would give.
    TvSortCbC sort;
    sort.parent = TVI_ROOT;
    sort.compare = [](intptr_t a, intptr_t b, intptr_t) { return a < b ? -1 : a > b ? 1 : 0; };
    // The pointer to `sort` travels in lParam, and the call is expected to return 1.
    EXPECT_EQ(
        SendMessage(tree.GetWindow(), TVM_SORTCHILDRENCB, 1, reinterpret_cast<intptr_t>(&sort)), 1);
    EXPECT_EQ(ChildTexts(tree, TVI_ROOT),
              (std::vector<std::string>{"b.example", "c.example", "A.example"}));
    // Expanding, bolding, setting images and selecting `two` each show in the printout, while the
    // children of b keep their sorted order.
    tree.Expand(hostB, TVE_EXPAND);
    tree.SetItemState(two, TVIS_BOLD, TVIS_BOLD);
    tree.SetItemImage(two, 1, 2);
    tree.SelectItem(two);
    EXPECT_EQ(PrintWindowTree(tree.GetWindow()),
              "SysTreeView32 id=1103 \"\" [0,0 200x160] style=0x50000037\n"
              "  count=7\n"
              "  item \"b.example\" data=1 image=0/0 expanded\n"
              "    item \"http://b.example/0\" data=0 image=0/0\n"
              "    item \"http://b.example/1\" data=0 image=0/0\n"
              "    item \"http://b.example/2\" data=0 image=1/2 selected bold caret\n"
              "    item \"http://b.example/3\" data=0 image=0/0\n"
              "  item \"c.example\" data=2 image=0/0\n"
              "  item \"A.example\" data=3 image=0/0\n");
}

TEST(TreeView, HandlesAreNeverReusedAndAStaleOneFails) {
    ListsTestParentC parent;
    TreeViewC tree(parent.AddChild("SysTreeView32", kTreeStyle, 1103));
    TreeViewC other(parent.AddChild("SysTreeView32", kTreeStyle, 1105));
    const TreeItemHandle host = tree.InsertItem("host");
    const TreeItemHandle link = tree.InsertItem("link", host);
    const TreeItemHandle elsewhere = other.InsertItem("host");
    // Two controls never share an item handle, so a handle of `other` can be tried against `tree`
    // below.
    EXPECT_NE(elsewhere, host);
    // Deleting an item removes its whole subtree, leaving no item at all.
    EXPECT_TRUE(tree.DeleteItem(host));
    EXPECT_EQ(tree.GetCount(), 0);
    // The deletion of the item and of its child.
    EXPECT_EQ(parent.TakeNotifications(), (Notifications{"notify 1103 -409", "notify 1103 -409"}));
    // A new item made after the deletion gets a fresh handle that matches neither deleted one, so
    // a kept stale handle can't reach it.
    const TreeItemHandle again = tree.InsertItem("host");
    EXPECT_NE(again, host);
    EXPECT_NE(again, link);

    // Each stale handle, whether deleted here or owned by the other control, is refused by every
    // call with false, nullptr, an empty text or a zero state, and nothing changes.
    for (const TreeItemHandle stale : {host, link, elsewhere}) {
        EXPECT_FALSE(tree.DeleteItem(stale));
        EXPECT_EQ(tree.InsertItem("child", stale), nullptr);
        EXPECT_EQ(tree.InsertItem("sibling", TVI_ROOT, stale), nullptr);
        EXPECT_FALSE(tree.SelectItem(stale));
        EXPECT_FALSE(tree.Expand(stale, TVE_EXPAND));
        EXPECT_FALSE(tree.SetItemText(stale, "x"));
        EXPECT_EQ(tree.GetItemText(stale), "");
        EXPECT_EQ(tree.GetNextSiblingItem(stale), nullptr);
        EXPECT_EQ(tree.GetChildItem(stale), nullptr);
        EXPECT_EQ(tree.GetItemState(stale, ~0u), 0u);
        EXPECT_FALSE(tree.EnsureVisible(stale));
        EXPECT_FALSE(tree.SortChildren(stale));
    }
    // The failed inserts added nothing, and the other control's item is untouched.
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_EQ(tree.GetItemText(again), "host");
    EXPECT_EQ(other.GetItemText(elsewhere), "host");
    // A deep chain goes in one deletion, each item told before its parent.
    TreeItemHandle deepest = again;
    // Builds a chain of 20000 items below `again`, each the only child of the one before, so
    // `deepest` ends at its bottom.
    for (int level = 0; level < 20000; ++level) {
        deepest = tree.InsertItem("level", deepest);
    }
    int deleted = 0;
    TreeItemHandle firstDeleted = nullptr;
    // Counts every deletion notification but keeps only the first handle, since `deleted++ == 0`
    // is true just once.
    parent.onNotify = [&](NotifyHeaderC* header) -> intptr_t {
        if (header->code == TVN_DELETEITEM && deleted++ == 0) {
            firstDeleted = reinterpret_cast<NmTreeViewC*>(header)->itemOld.item;
        }
        return 0;
    };
    EXPECT_TRUE(tree.DeleteItem(tree.GetChildItem(again)));
    EXPECT_EQ(deleted, 20000);
    EXPECT_EQ(firstDeleted, deepest);
    // Only `again` remains once the chain is gone.
    EXPECT_EQ(tree.GetCount(), 1);
    // With a null lParam, inserting, reading an item and a callback sort each return 0.
    EXPECT_EQ(SendMessage(tree.GetWindow(), TVM_INSERTITEM, 0, 0), 0);
    EXPECT_EQ(SendMessage(tree.GetWindow(), TVM_GETITEM, 0, 0), 0);
    EXPECT_EQ(SendMessage(tree.GetWindow(), TVM_SORTCHILDRENCB, 0, 0), 0);
}

TEST(TreeView, SelectionChangesCarryTheOldAndTheNewItemAndMayBeRefused) {
    ListsTestParentC parent;
    TreeViewC tree(parent.AddChild("SysTreeView32", kTreeStyle, 1103));
    const TreeItemHandle first = tree.InsertItem("first");
    const TreeItemHandle inner = tree.InsertItem("inner", first);
    const TreeItemHandle second = tree.InsertItem("second");
    tree.SetItemData(first, 11);
    tree.SetItemData(inner, 22);
    // Each completed selection change is recorded with its old item, new item and action; a change
    // the parent refuses leaves no record.
    std::vector<std::pair<TreeItemHandle, TreeItemHandle>> changes;
    std::vector<uint32_t> actions;
    bool refuse = false;
    parent.onNotify = [&](NotifyHeaderC* header) -> intptr_t {
        const auto* record = reinterpret_cast<NmTreeViewC*>(header);
        if (header->code == TVN_SELCHANGED) {
            changes.emplace_back(record->itemOld.item, record->itemNew.item);
            actions.push_back(record->action);
        }
        // Answering 1 to the changing notification refuses the change while `refuse` is set.
        return header->code == TVN_SELCHANGING && refuse ? 1 : 0;
    };
    // Selecting a hidden item expands its parent first.
    EXPECT_TRUE(tree.SelectItem(inner));
    EXPECT_NE(tree.GetItemState(first, TVIS_EXPANDED), 0u);
    EXPECT_EQ(tree.GetItemState(inner, TVIS_SELECTED), TVIS_SELECTED);
    EXPECT_EQ(parent.TakeNotifications(), (Notifications{"notify 1103 -401", "notify 1103 -405",
                                                         "notify 1103 -406", "notify 1103 -402"}));
    // A click on the third row.
    SendMessage(tree.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(60, 2 * kTreeItemHeight + 3));
    // With first expanded, the rows run first, inner, second, each kTreeItemHeight tall from 0, so
    // y = 2 * kTreeItemHeight + 3 lands in the third row.
    EXPECT_EQ(tree.GetSelectedItem(), second);
    // The up arrow moves the selection one visible row up, from second to inner.
    SendMessage(tree.GetWindow(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(tree.GetSelectedItem(), inner);
    refuse = true;
    // While changes are refused, neither SelectItem nor the down arrow moves the selection, and
    // first never gets the selected state.
    EXPECT_FALSE(tree.SelectItem(first));
    SendMessage(tree.GetWindow(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(tree.GetSelectedItem(), inner);
    EXPECT_EQ(tree.GetItemState(first, TVIS_SELECTED), 0u);
    // Refusal ends before the deletion so the automatic reselection can go through.
    refuse = false;
    // Deleting the selected item selects its next sibling, else the one before, else its parent.
    EXPECT_TRUE(tree.DeleteItem(inner));
    // inner has no siblings, so the selection goes to its parent, first.
    EXPECT_EQ(tree.GetSelectedItem(), first);
    // A null item clears the selection and counts as success.
    EXPECT_TRUE(tree.SelectItem(nullptr));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    // There are five changes, because the two refused attempts add none. Changes made by calls
    // report TVC_UNKNOWN, the click TVC_BYMOUSE and the arrow key TVC_BYKEYBOARD.
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[0], std::make_pair(TreeItemHandle{}, inner));
    EXPECT_EQ(changes[1], std::make_pair(inner, second));
    EXPECT_EQ(changes[2], std::make_pair(second, inner));
    EXPECT_EQ(changes[3], std::make_pair(inner, first));
    EXPECT_EQ(changes[4], std::make_pair(first, TreeItemHandle{}));
    EXPECT_EQ(actions, (std::vector<uint32_t>{TVC_UNKNOWN, TVC_BYMOUSE, TVC_BYKEYBOARD, TVC_UNKNOWN,
                                              TVC_UNKNOWN}));
}

TEST(TreeView, ExpandingTellsTheParentAndACollapseTakesTheSelectionUp) {
    ListsTestParentC parent;
    TreeViewC tree(parent.AddChild("SysTreeView32", kTreeStyle, 1103));
    const TreeItemHandle host = tree.InsertItem("host");
    const TreeItemHandle link = tree.InsertItem("link", host);
    const TreeItemHandle page = tree.InsertItem("page", link);
    bool refuse = false;
    parent.onNotify = [&](NotifyHeaderC* header) -> intptr_t {
        // Refuses expansion changes while `refuse` is set.
        return header->code == TVN_ITEMEXPANDING && refuse ? 1 : 0;
    };
    // page has no children, so there is nothing to expand.
    EXPECT_FALSE(tree.Expand(page, TVE_EXPAND));  // no children
    EXPECT_TRUE(tree.Expand(host, TVE_EXPAND));
    EXPECT_TRUE(tree.Expand(host, TVE_COLLAPSE));
    // Expand, collapse, then toggle leaves host expanded.
    EXPECT_TRUE(tree.Expand(host, TVE_TOGGLE));
    // Once expanded, the messages no longer tell the parent.
    EXPECT_EQ(parent.TakeNotifications(), (Notifications{"notify 1103 -405", "notify 1103 -406"}));
    // The button of the second row (one level in) toggles it, telling the parent each time.
    SendMessage(tree.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(25, kTreeItemHeight + 2));
    // link has a child, so the button opens it; a click on the button selects no row.
    EXPECT_NE(tree.GetItemState(link, TVIS_EXPANDED), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    refuse = true;
    // This second click would collapse link, but the refused notification keeps it expanded, and
    // this click's notifications stop one short of the first click's three.
    SendMessage(tree.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(25, kTreeItemHeight + 2));
    EXPECT_NE(tree.GetItemState(link, TVIS_EXPANDED), 0u);
    refuse = false;
    EXPECT_EQ(parent.TakeNotifications(),
              (Notifications{"notify 1103 -2", "notify 1103 -405", "notify 1103 -406",
                             "notify 1103 -2", "notify 1103 -405"}));

    // Gaining and losing the focus each send one notification to the parent.
    SendMessage(tree.GetWindow(), WM_SETFOCUS, 0, 0);
    SendMessage(tree.GetWindow(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(parent.TakeNotifications(), (Notifications{"notify 1103 -7", "notify 1103 -8"}));

    // Rows are host, link and page, all visible, so y = 2 * kTreeItemHeight + 1 hits page; the hit
    // test answers with the item handle.
    TvHitTestInfoC hit;
    hit.y = 2 * kTreeItemHeight + 1;
    EXPECT_EQ(SendMessage(tree.GetWindow(), TVM_HITTEST, 0, reinterpret_cast<intptr_t>(&hit)),
              reinterpret_cast<intptr_t>(page));
    // The visible order walks host, link, page.
    EXPECT_EQ(tree.GetNextItem(host, TVGN_NEXTVISIBLE), link);
    EXPECT_EQ(tree.GetNextItem(nullptr, TVGN_LASTVISIBLE), page);
    tree.SelectItem(page);
    // Collapsing host hides the selected page, so the selection moves up to host, which is now
    // also the last visible row.
    EXPECT_TRUE(tree.Expand(host, TVE_COLLAPSE));
    EXPECT_EQ(tree.GetSelectedItem(), host);
    EXPECT_EQ(tree.GetNextItem(nullptr, TVGN_LASTVISIBLE), host);
    // The first row shown.
    EXPECT_TRUE(tree.SelectSetFirstVisible(page));
    EXPECT_EQ(tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE), page);
    // page can only be shown with host expanded, so host is expanded again.
    EXPECT_NE(tree.GetItemState(host, TVIS_EXPANDED), 0u);
    // With every item removed, there is no row left to show.
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE), nullptr);
}

}  // namespace
}  // namespace platform
