// One node of a link tree: a page with the links found in it.
//
// The root is the page (an anchor, not marked); its children are the page's links in document
// order, and a child with children of its own is a page inside the page (a frame). A node owns
// its following siblings and its children. Sibling chains may be very long (every link of a
// page), so they are walked in loops; only the depth of the tree is ever recursed into.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/util/address.h"

namespace engine {

// How the link to an item was found on its parent page.
enum class LinkKind : int32_t {
    kAnchor = 0,       // anchor or area address; one level deeper than its page
    kImage = 1,        // picture source; same level as its page
    kImageAnchor = 2,  // anchor that holds a picture; one level deeper
    kFrame = 3,        // frame source; same level
    kRedirect = 4,     // the one link of a redirect page; same level
};
inline constexpr int32_t kLinkKindCount = 5;

class LinkNodeC {
public:
    LinkNodeC(LinkKind kind, std::string_view text, bool marked);
    ~LinkNodeC();
    LinkNodeC(const LinkNodeC&) = delete;
    LinkNodeC& operator=(const LinkNodeC&) = delete;

    LinkNodeC* GetNextSibling() const { return nextSibling_.get(); }
    LinkNodeC* GetFirstChild() const { return firstChild_.get(); }
    const UrlC& GetUrl() const { return url_; }
    LinkKind GetKind() const { return kind_; }
    bool IsMarked() const { return marked_; }

    // Puts the node at the end of the sibling chain that starts here; a null node changes
    // nothing.
    void AppendSibling(std::unique_ptr<LinkNodeC> node);
    // Makes the node the first child, or appends it to the first child's sibling chain; a null
    // node changes nothing.
    void AddChild(std::unique_ptr<LinkNodeC> node);
    // True when this node, a node of its following sibling chain or a node below any of them
    // is marked.
    bool AnyMarked() const;
    // Marks this node, its following siblings and every node below them.
    void MarkAll();
    // Gives up the following sibling chain without destroying it.
    std::unique_ptr<LinkNodeC> DetachNext() { return std::move(nextSibling_); }

private:
    std::unique_ptr<LinkNodeC> nextSibling_;
    std::unique_ptr<LinkNodeC> firstChild_;
    UrlC url_;
    LinkKind kind_;
    bool marked_;
};

}  // namespace engine
