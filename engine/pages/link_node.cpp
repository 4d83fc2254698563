/*
 * Builds and tears down link trees in which each node owns its following sibling chain and its
 * first child. Sibling chains are walked in loops and only children are recursed into, so stack
 * depth follows the tree's depth, not the number of links on a page.
 */
#include "engine/pages/link_node.h"

#include <utility>

namespace engine {

LinkNodeC::LinkNodeC(LinkKind kind, std::string_view text, bool marked)
    : url_(text), kind_(kind), marked_(marked) {}

LinkNodeC::~LinkNodeC() {
    // Each sibling is cut from the chain before it goes, so that none destroys the rest.
    std::unique_ptr<LinkNodeC> next = DetachNext();
    while (next != nullptr) {
        std::unique_ptr<LinkNodeC> after = next->DetachNext();
        // The assignment destroys the node just passed. Its chain is already detached, so only its
        // own children are freed with it.
        next = std::move(after);
    }
}

void LinkNodeC::AppendSibling(std::unique_ptr<LinkNodeC> node) {
    if (node == nullptr) {
        return;
    }
    LinkNodeC* last = this;
    // Each append walks the whole chain, so its cost grows with the number of siblings already
    // there.
    while (last->nextSibling_ != nullptr) {
        last = last->nextSibling_.get();
    }
    last->nextSibling_ = std::move(node);
}

void LinkNodeC::AddChild(std::unique_ptr<LinkNodeC> node) {
    if (firstChild_ == nullptr) {
        firstChild_ = std::move(node);
    } else {
        firstChild_->AppendSibling(std::move(node));
    }
}

bool LinkNodeC::AnyMarked() const {
    for (const LinkNodeC* node = this; node != nullptr; node = node->GetNextSibling()) {
        if (node->marked_ || (node->firstChild_ != nullptr && node->firstChild_->AnyMarked())) {
            return true;
        }
    }
    return false;
}

void LinkNodeC::MarkAll() {
    for (LinkNodeC* node = this; node != nullptr; node = node->GetNextSibling()) {
        node->marked_ = true;
        if (node->firstChild_ != nullptr) {
            node->firstChild_->MarkAll();
        }
    }
}

}  // namespace engine
