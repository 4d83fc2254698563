/*
 * Builds and keeps two tree views of a page's links. Fill and AddPageLinks walk the LinkNodeC tree
 * into all_, then SortAndCount labels it, and Refilter copies the passing rows into filtered_.
 * Each TreeC holds maps from host to server row, from row to its address, and from row to the
 * addresses below it. These maps must change in step with the view's rows. Expanded state and
 * selection move between the trees, and survive a rebuild, by matching paths of row addresses.
 * Show swaps which tree is visible, and AddPageLinks uses that choice to find the row it extends.
 */
#include "controller/link_tree_view.h"

#include <iterator>
#include <vector>

#include "engine/crawl/crawl_options.h"
#include "engine/pages/link_node.h"
#include "engine/util/address.h"
#include "platform/base/messages.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/window.h"

using engine::ClassifyUrl;
using engine::CrawlOptionsC;
using engine::LinkNodeC;
using engine::MakeLoggedAddress;
using engine::MakeLoggedHost;
using engine::UrlC;

namespace controller {

namespace {

using platform::TreeItemHandle;

std::string ServerAddress(const std::string& host) {
    return "http://" + host + "/";
}

std::string HostOf(const std::string& address) {
    const UrlC url(address);
    // Empty when the address has no host; AddLinks skips such links at the top level.
    return url.GetHost() != nullptr ? url.GetHost() : std::string();
}

}  // namespace

LinkTreeViewC::LinkTreeViewC(platform::WindowHandle allTree, platform::WindowHandle filteredTree,
                             const CrawlOptionsC* options, std::string pageAddress,
                             platform::ModuleHandle resources)
    : options_(options), pageAddress_(std::move(pageAddress)) {
    all_.view = platform::TreeViewC(allTree);
    filtered_.view = platform::TreeViewC(filteredTree);
    // One 16-pixel list of three images shared by both trees; a row's class is its image index, so
    // the icons must stay in class order.
    images_ = platform::ImageListCreate(16, 16, platform::ILC_COLOR32 | platform::ILC_MASK,
                                        std::size(kLinkClassIcons), 0);
    for (const uint32_t id : kLinkClassIcons) {
        const platform::BitmapHandle icon = platform::LoadIcon(resources, id, 16);
        platform::ImageListAdd(images_, icon, nullptr);
        platform::DeleteBitmap(icon);
    }
    for (const platform::WindowHandle tree : {allTree, filteredTree}) {
        platform::SendMessage(tree, platform::TVM_SETIMAGELIST, platform::TVSIL_NORMAL,
                              reinterpret_cast<intptr_t>(images_));
    }
}

LinkTreeViewC::~LinkTreeViewC() {
    // The list is detached from trees that still exist before it is destroyed, so neither view
    // keeps a handle to a destroyed list.
    for (const TreeC* tree : {&all_, &filtered_}) {
        if (platform::IsWindow(tree->view.GetWindow())) {
            platform::SendMessage(tree->view.GetWindow(), platform::TVM_SETIMAGELIST,
                                  platform::TVSIL_NORMAL, 0);
        }
    }
    platform::ImageListDestroy(images_);
}

int32_t LinkTreeViewC::GetLinkClass(const std::string& address) const {
    if (address.empty()) {
        return kLinkRefused;
    }
    // The host check applies only when both the link and the page have a host; otherwise the link
    // falls through to ClassifyUrl.
    if (options_->sameServerOnly && !pageAddress_.empty()) {
        const UrlC link(address);
        const UrlC page(pageAddress_);
        if (link.GetHost() != nullptr && page.GetHost() != nullptr &&
            std::string(link.GetHost()) != page.GetHost()) {
            return kLinkRefused;
        }
    }
    // ClassifyUrl's 1 maps to a file, 2 and 3 to refused, and every other value to other.
    switch (ClassifyUrl(*options_, address)) {
        case 1:
            return kLinkFile;
        case 2:
        case 3:
            return kLinkRefused;
        default:
            return kLinkOther;
    }
}

std::string LinkTreeViewC::GetRowAddress(platform::WindowHandle tree, TreeItemHandle row) const {
    const TreeC& from = TreeOf(tree);
    if (row == nullptr) {
        return {};
    }
    const std::string& key = KeyOf(from, row);
    // Only top-level rows lack a parent, and those are server rows whose key is a host, so they
    // get the built server address instead.
    if (from.view.GetParentItem(row) != nullptr) {
        return key;
    }
    return ServerAddress(key);
}

const LinkTreeViewC::TreeC& LinkTreeViewC::TreeOf(platform::WindowHandle tree) const {
    // Any window other than the filtered tree's is treated as the tree of all links.
    return tree == filtered_.view.GetWindow() ? filtered_ : all_;
}

const std::string& LinkTreeViewC::KeyOf(const TreeC& tree, TreeItemHandle row) const {
    // A static empty string lets the method return a reference even for a row that has no key.
    static const std::string kNone;
    const auto found = tree.keys.find(row);
    return found != tree.keys.end() ? found->second : kNone;
}

void LinkTreeViewC::Fill(const LinkNodeC* root) {
    // all_ is not cleared first: rows already there stay, and an address that a parent already
    // lists is skipped by AddRow.
    AddLinks(root, nullptr);
    SortAndCount(all_);
    Refilter();
}

bool LinkTreeViewC::AddPageLinks(TreeItemHandle row, const LinkNodeC* root) {
    const TreeC& visible = filteredShown_ ? filtered_ : all_;
    // The row must be a link row of the visible tree with nothing below it yet.
    if (row == nullptr || visible.view.GetParentItem(row) == nullptr ||
        visible.view.GetChildItem(row) != nullptr) {
        return false;
    }
    // In the filtered tree the row is first mapped to all_; if only an ancestor matches, that
    // ancestor has children and the next check refuses it.
    const TreeItemHandle target = filteredShown_ ? FindMatchingRow(filtered_, row, all_) : row;
    if (target == nullptr || all_.view.GetChildItem(target) != nullptr) {
        return false;
    }
    AddLinks(root, target);
    SortAndCount(all_);
    Refilter();
    return true;
}

void LinkTreeViewC::AddLinks(const LinkNodeC* root, TreeItemHandle parent) {
    // Depth first without recursion: pages and frames add no row, their links are walked at
    // the same level.
    std::vector<const LinkNodeC*> pending;
    if (root != nullptr) {
        pending.push_back(root);
    }
    while (!pending.empty()) {
        const LinkNodeC* node = pending.back();
        pending.pop_back();
        // Siblings of the root are never pushed, so only the root's own subtree is walked; a
        // sibling is pushed before the first child, so the child's subtree comes first.
        if (node->GetNextSibling() != nullptr && node != root) {
            pending.push_back(node->GetNextSibling());
        }
        if (node->GetFirstChild() != nullptr) {
            pending.push_back(node->GetFirstChild());
            continue;
        }
        const std::string address = node->GetUrl().GetText();
        // Below a page's row every leaf link is added directly, host or not.
        if (parent != nullptr) {
            AddRow(all_, parent, address);
            continue;
        }
        const std::string host = HostOf(address);
        if (host.empty()) {
            continue;  // mail, script and other addresses without a server
        }
        const TreeItemHandle server = FindServerRow(all_, host);
        AddRow(all_, server, address);
    }
}

TreeItemHandle LinkTreeViewC::FindServerRow(TreeC& tree, const std::string& host) {
    const auto found = tree.servers.find(host);
    if (found != tree.servers.end()) {
        return found->second;
    }
    // A new server row goes last at the top level and is registered in servers and keys;
    // SortAndCount later sorts it and adds its count.
    const TreeItemHandle row =
        tree.view.InsertItem(MakeLoggedHost(host), platform::TVI_ROOT, platform::TVI_LAST);
    const int32_t linkClass = GetLinkClass(ServerAddress(host));
    tree.view.SetItemImage(row, linkClass, linkClass);
    tree.servers.emplace(host, row);
    tree.keys.emplace(row, host);
    return row;
}

TreeItemHandle LinkTreeViewC::AddRow(TreeC& tree, TreeItemHandle parent,
                                     const std::string& address) {
    // operator[] creates the parent's address set on first use; a duplicate returns null, which
    // also stops CopyPassing from descending there.
    if (!tree.children[parent].insert(address).second) {
        return nullptr;  // the parent lists that address already
    }
    const TreeItemHandle row =
        tree.view.InsertItem(MakeLoggedAddress(address), parent, platform::TVI_LAST);
    tree.keys.emplace(row, address);
    const int32_t linkClass = GetLinkClass(address);
    tree.view.SetItemImage(row, linkClass, linkClass);
    return row;
}

void LinkTreeViewC::Refilter() {
    // The filtered selection's row among all links, selected again (or its nearest ancestor
    // that still passes) once the filtered tree is rebuilt; rows that stay keep their state.
    const TreeItemHandle oldSelection = filtered_.view.GetSelectedItem();
    // The selection is remembered as its row in all_, because the filtered rows are about to be
    // deleted.
    const TreeItemHandle selection =
        oldSelection != nullptr ? FindMatchingRow(filtered_, oldSelection, all_) : nullptr;
    const std::unordered_map<std::string, bool> states = RowStates(filtered_);
    // The view and all three maps are emptied together so that no stale row handle stays in a map.
    filtered_.view.DeleteAllItems();
    filtered_.servers.clear();
    filtered_.children.clear();
    filtered_.keys.clear();
    for (TreeItemHandle server = all_.view.GetRootItem(); server != nullptr;
         server = all_.view.GetNextSiblingItem(server)) {
        // Images are refreshed for every server subtree, even one that is then filtered out, since
        // the options may have changed since the last fill.
        SetClassImages(server);
        const std::string host = KeyOf(all_, server);
        if (!Passes(ServerAddress(host))) {
            continue;  // its links are not shown either
        }
        const TreeItemHandle row = FindServerRow(filtered_, host);
        CopyPassing(server, row);
        // A server row with no passing links is removed again, together with its entries in every
        // map.
        if (filtered_.view.GetChildItem(row) == nullptr) {
            filtered_.view.DeleteItem(row);
            filtered_.servers.erase(host);
            filtered_.children.erase(row);
            filtered_.keys.erase(row);
        }
    }
    SortAndCount(filtered_);
    ApplyRowStates(filtered_, states);
    if (selection != nullptr) {
        // Mapping back gives the same row or its deepest ancestor that passed; when even the
        // server row is gone, the first top-level row is selected.
        const TreeItemHandle match = FindMatchingRow(all_, selection, filtered_);
        filtered_.view.SelectItem(match != nullptr ? match : filtered_.view.GetRootItem());
    }
}

void LinkTreeViewC::CopyPassing(TreeItemHandle from, TreeItemHandle to) {
    // Pairs of rows still to copy below: the row of all links and its copy.
    std::vector<std::pair<TreeItemHandle, TreeItemHandle>> pending = {{from, to}};
    while (!pending.empty()) {
        const auto [source, target] = pending.back();
        pending.pop_back();
        for (TreeItemHandle child = all_.view.GetChildItem(source); child != nullptr;
             child = all_.view.GetNextSiblingItem(child)) {
            const std::string& address = KeyOf(all_, child);
            // A refused row drops its whole subtree: its children are never visited.
            if (!Passes(address)) {
                continue;
            }
            const TreeItemHandle copy = AddRow(filtered_, target, address);
            if (copy != nullptr) {
                pending.emplace_back(child, copy);
            }
        }
    }
}

void LinkTreeViewC::SetClassImages(TreeItemHandle first) {
    std::vector<TreeItemHandle> pending = {first};
    while (!pending.empty()) {
        const TreeItemHandle row = pending.back();
        pending.pop_back();
        // GetRowAddress gives server rows their server address, so they are classified by the same
        // rule as links.
        const int32_t linkClass = GetLinkClass(GetRowAddress(all_.view.GetWindow(), row));
        all_.view.SetItemImage(row, linkClass, linkClass);
        for (TreeItemHandle child = all_.view.GetChildItem(row); child != nullptr;
             child = all_.view.GetNextSiblingItem(child)) {
            pending.push_back(child);
        }
    }
}

void LinkTreeViewC::SortAndCount(TreeC& tree) {
    // The server rows are sorted first; then every row's children are sorted, one level at a time,
    // from a stack.
    tree.view.SortChildren(platform::TVI_ROOT);
    std::vector<TreeItemHandle> pending;
    for (TreeItemHandle server = tree.view.GetRootItem(); server != nullptr;
         server = tree.view.GetNextSiblingItem(server)) {
        pending.push_back(server);
    }
    while (!pending.empty()) {
        const TreeItemHandle row = pending.back();
        pending.pop_back();
        tree.view.SortChildren(row);
        for (TreeItemHandle child = tree.view.GetChildItem(row); child != nullptr;
             child = tree.view.GetNextSiblingItem(child)) {
            pending.push_back(child);
        }
    }
    for (TreeItemHandle server = tree.view.GetRootItem(); server != nullptr;
         server = tree.view.GetNextSiblingItem(server)) {
        // Only direct children count: 1 gives "host  [1 link]", 3 gives "host  [3 links]".
        int count = 0;
        for (TreeItemHandle child = tree.view.GetChildItem(server); child != nullptr;
             child = tree.view.GetNextSiblingItem(child)) {
            ++count;
        }
        tree.view.SetItemText(server, MakeLoggedHost(KeyOf(tree, server)) + "  [" +
                                          std::to_string(count) + " link" +
                                          (count == 1 ? "" : "s") + "]");
    }
}

TreeItemHandle LinkTreeViewC::FindMatchingRow(const TreeC& from, TreeItemHandle row,
                                              const TreeC& to) const {
    std::vector<std::string> path;  // from the row up to its server row
    for (TreeItemHandle at = row; at != nullptr; at = from.view.GetParentItem(at)) {
        // The path runs from the row up to its server row, so it is walked backwards below.
        path.push_back(GetRowAddress(from.view.GetWindow(), at));
    }
    TreeItemHandle match = nullptr;
    TreeItemHandle level = to.view.GetRootItem();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        TreeItemHandle found = nullptr;
        // Each level is searched linearly by address; the deepest row found so far is kept, and
        // the result is null when not even the server row matches.
        for (TreeItemHandle at = level; at != nullptr; at = to.view.GetNextSiblingItem(at)) {
            if (GetRowAddress(to.view.GetWindow(), at) == *it) {
                found = at;
                break;
            }
        }
        if (found == nullptr) {
            break;
        }
        match = found;
        level = to.view.GetChildItem(found);
    }
    return match;
}

std::unordered_map<std::string, bool> LinkTreeViewC::RowStates(const TreeC& tree) const {
    std::unordered_map<std::string, bool> states;
    // Rows still to visit with the path of their parent.
    std::vector<std::pair<TreeItemHandle, std::string>> pending;
    for (TreeItemHandle row = tree.view.GetRootItem(); row != nullptr;
         row = tree.view.GetNextSiblingItem(row)) {
        pending.emplace_back(row, std::string());
    }
    while (!pending.empty()) {
        auto [row, path] = std::move(pending.back());
        pending.pop_back();
        path += '\n' + GetRowAddress(tree.view.GetWindow(), row);
        // emplace keeps the first state met when two rows share a path.
        states.emplace(path, tree.view.GetItemState(row, platform::TVIS_EXPANDED) != 0);
        for (TreeItemHandle child = tree.view.GetChildItem(row); child != nullptr;
             child = tree.view.GetNextSiblingItem(child)) {
            pending.emplace_back(child, path);
        }
    }
    return states;
}

void LinkTreeViewC::ApplyRowStates(TreeC& tree,
                                   const std::unordered_map<std::string, bool>& states) {
    // Every row after its parent, so that going backwards meets children before parents.
    std::vector<std::pair<TreeItemHandle, std::string>> rows;
    for (TreeItemHandle row = tree.view.GetRootItem(); row != nullptr;
         row = tree.view.GetNextSiblingItem(row)) {
        rows.emplace_back(row, '\n' + GetRowAddress(tree.view.GetWindow(), row));
    }
    // rows grows while it is walked by index, which lists every row breadth first after its
    // parent.
    for (size_t at = 0; at < rows.size(); ++at) {
        for (TreeItemHandle child = tree.view.GetChildItem(rows[at].first); child != nullptr;
             child = tree.view.GetNextSiblingItem(child)) {
            rows.emplace_back(child,
                              rows[at].second + '\n' + GetRowAddress(tree.view.GetWindow(), child));
        }
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const auto found = states.find(it->second);
        if (found != states.end()) {
            tree.view.Expand(it->first,
                             found->second ? platform::TVE_EXPAND : platform::TVE_COLLAPSE);
        }
    }
}

void LinkTreeViewC::Show(bool filtered) {
    const TreeC& hidden = filtered ? all_ : filtered_;
    TreeC& shown = filtered ? filtered_ : all_;
    // States are applied before the selection is set, so selecting happens in a tree that is
    // already expanded as in the hidden one.
    ApplyRowStates(shown, RowStates(hidden));
    const TreeItemHandle hiddenSelection = hidden.view.GetSelectedItem();
    TreeItemHandle select = shown.view.GetSelectedItem();
    // When the hidden tree has no selection, the shown tree keeps its own.
    if (hiddenSelection != nullptr) {
        select = FindMatchingRow(hidden, hiddenSelection, shown);
        if (select == nullptr) {
            select = shown.view.GetRootItem();
        }
    }
    if (select != nullptr) {
        shown.view.SelectItem(select);
        shown.view.SelectSetFirstVisible(select);
    }
    platform::ShowWindow(hidden.view.GetWindow(), false);
    platform::ShowWindow(shown.view.GetWindow(), true);
    filteredShown_ = filtered;
}

platform::WindowHandle LinkTreeViewC::GetVisibleTree() const {
    return filteredShown_ ? filtered_.view.GetWindow() : all_.view.GetWindow();
}

std::string LinkTreeViewC::GetSelectedAddress() const {
    const platform::TreeViewC view(GetVisibleTree());
    // A temporary view over the visible window; no selection gives an empty address through
    // GetRowAddress.
    return GetRowAddress(view.GetWindow(), view.GetSelectedItem());
}

}  // namespace controller
