// The two trees of the Links dialog: every link of a page, and the links that the crawl options
// let pass, each grouped below a row per server. A row's address is the link's address for a link
// row and "http://" + host + "/" for a server row; a row's text shows its address or host with
// the password of any login masked (MakeLoggedAddress). One rule decides whether a row passes,
// for server rows and link rows alike and when filling as when filtering again.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/module.h"
#include "platform/ui/image_list.h"
#include "platform/ui/tree_view.h"

namespace engine {
class CrawlOptionsC;
class LinkNodeC;
}  // namespace engine

namespace controller {

// How the options treat an address: 0 a file of an enabled type, 1 refused (by the same-server
// rule, a disabled type or a pattern), 2 anything else, such as a page. Also the row's image.
enum LinkClass : int32_t { kLinkFile = 0, kLinkRefused = 1, kLinkOther = 2 };

// The icons of the three classes, in class order.
constexpr uint32_t kLinkClassIcons[] = {153, 154, 155};

class LinkTreeViewC {
public:
    // The options are not owned and may change between fills; `pageAddress` is the address of
    // the page whose links are shown (empty: none). Both trees draw their rows' images from one
    // list of the class icons of `resources`, which lives as long as this object.
    LinkTreeViewC(platform::WindowHandle allTree, platform::WindowHandle filteredTree,
                  const engine::CrawlOptionsC* options, std::string pageAddress,
                  platform::ModuleHandle resources);
    ~LinkTreeViewC();
    LinkTreeViewC(const LinkTreeViewC&) = delete;
    LinkTreeViewC& operator=(const LinkTreeViewC&) = delete;

    int32_t GetLinkClass(const std::string& address) const;
    bool Passes(const std::string& address) const { return GetLinkClass(address) != kLinkRefused; }

    // Adds the links of the tree below their server rows and filters them into the other tree.
    void Fill(const engine::LinkNodeC* root);
    // Adds the links of a page loaded from a row of the visible tree below that row (every
    // link, also those without a server) and filters them into the other tree; false when the
    // row is no link row without rows below it.
    bool AddPageLinks(platform::TreeItemHandle row, const engine::LinkNodeC* root);
    // Classifies every row again and rebuilds the filtered tree from the tree of all links.
    void Refilter();

    // Shows the filtered tree (true) or the tree of all links: its rows that the hidden tree
    // has too take their expanded state from there, and the row of the hidden tree's selection,
    // or its nearest ancestor that is there, or the first row, is selected.
    void Show(bool filtered);
    bool IsFilteredShown() const { return filteredShown_; }
    platform::WindowHandle GetVisibleTree() const;
    // The address of the visible tree's selected row; empty when none is selected.
    std::string GetSelectedAddress() const;
    std::string GetRowAddress(platform::WindowHandle tree, platform::TreeItemHandle row) const;

private:
    struct TreeC {
        platform::TreeViewC view;
        std::unordered_map<std::string, platform::TreeItemHandle> servers;  // by host
        // The addresses below each row, so that no parent gets one twice.
        std::unordered_map<platform::TreeItemHandle, std::unordered_set<std::string>> children;
        // Each row's address, or a server row's host, which its text shows masked.
        std::unordered_map<platform::TreeItemHandle, std::string> keys;
    };

    // Below `parent`, or below their server rows when it is none.
    void AddLinks(const engine::LinkNodeC* root, platform::TreeItemHandle parent);
    platform::TreeItemHandle FindServerRow(TreeC& tree, const std::string& host);
    platform::TreeItemHandle AddRow(TreeC& tree, platform::TreeItemHandle parent,
                                    const std::string& address);
    const TreeC& TreeOf(platform::WindowHandle tree) const;
    // The address of a link row or the host of a server row of `tree`.
    const std::string& KeyOf(const TreeC& tree, platform::TreeItemHandle row) const;
    // Copies the rows below `from` that pass, and their passing rows in turn, below `to`.
    void CopyPassing(platform::TreeItemHandle from, platform::TreeItemHandle to);
    void SetClassImages(platform::TreeItemHandle first);
    void SortAndCount(TreeC& tree);
    // Each row's path of addresses from the top level down, with its expanded state.
    std::unordered_map<std::string, bool> RowStates(const TreeC& tree) const;
    // Rows whose path is among the states take that state, children before their parents.
    void ApplyRowStates(TreeC& tree, const std::unordered_map<std::string, bool>& states);
    // The row of the other tree with the same path of addresses, or its deepest ancestor found.
    platform::TreeItemHandle FindMatchingRow(const TreeC& from, platform::TreeItemHandle row,
                                             const TreeC& to) const;

    platform::ImageListHandle images_ = nullptr;
    TreeC all_;
    TreeC filtered_;
    const engine::CrawlOptionsC* options_;
    std::string pageAddress_;
    bool filteredShown_ = false;
};

}  // namespace controller
