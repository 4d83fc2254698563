/*
 * Tests the link tree, where each node holds a first child and a chain of next siblings. AddChild
 * and AppendSibling add to the end of a chain in document order. AnyMarked and MarkAll cover a
 * node, everything below it and its following siblings, but not its parent or earlier siblings.
 * DetachNext hands the rest of a chain to a new owner. The last test builds ten thousand siblings
 * and runs the walks and the destruction on a small stack, so an operation that recursed once per
 * sibling would overflow it.
 */
#include "engine/pages/link_node.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>
#include <string>

namespace engine {

namespace {

constexpr int kSiblings = 10000;

// Runs the work on a thread whose stack is far too small for one call per sibling, so that
// an operation that recursed along a sibling chain would crash the test.
void RunOnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    ASSERT_EQ(0, pthread_attr_init(&attr));
    // 256 * 1024 bytes is 256 KiB; pthread_attr_setstacksize fails below PTHREAD_STACK_MIN, and
    // the ASSERT would report that.
    ASSERT_EQ(0, pthread_attr_setstacksize(&attr, 256 * 1024));
    pthread_t thread;
    // A captureless lambda converts to the plain function pointer that pthread_create needs; the
    // std::function arrives through the void* argument.
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    // The const_cast is only there to pass `work` through void*; run casts it back to const before
    // calling it.
    ASSERT_EQ(0, pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)));
    // Joining before returning keeps `work` and the references it captures valid for as long as
    // the thread runs.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Every node gets host h and the text as its path, so "a" reads back as "a" through
// GetUrl().GetPath().
std::unique_ptr<LinkNodeC> Node(const std::string& text, bool marked = false) {
    return std::make_unique<LinkNodeC>(LinkKind::kAnchor, "http://h/" + text, marked);
}

// A page with `count` links; only the link `markedAt` (if any) is marked.
std::unique_ptr<LinkNodeC> WideTree(int count, int markedAt = -1) {
    std::unique_ptr<LinkNodeC> root = Node("page");
    LinkNodeC* last = nullptr;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<LinkNodeC> link = Node(std::to_string(i), i == markedAt);
        LinkNodeC* added = link.get();
        // The first link becomes the root's child; each later one is appended after the previous
        // one, kept in `last`, so every append starts from the tail.
        if (last == nullptr) {
            root->AddChild(std::move(link));
        } else {
            last->AppendSibling(std::move(link));
        }
        last = added;
    }
    return root;
}

TEST(LinkNode, AddChildAndAppendSiblingKeepDocumentOrder) {
    LinkNodeC root(LinkKind::kAnchor, "http://h/", false);
    root.AddChild(Node("a"));
    root.AddChild(Node("b"));
    root.GetFirstChild()->AppendSibling(Node("c"));
    // The null children show that null adds nothing: the order read below stays "abc".
    root.AddChild(nullptr);
    root.GetFirstChild()->AppendSibling(nullptr);

    std::string order;
    for (const LinkNodeC* n = root.GetFirstChild(); n != nullptr; n = n->GetNextSibling()) {
        order += n->GetUrl().GetPath();
    }
    EXPECT_EQ("abc", order);
    EXPECT_EQ("h", std::string(root.GetUrl().GetHost()));
}

TEST(LinkNode, AnyMarkedFindsAMarkedGrandchild) {
    std::unique_ptr<LinkNodeC> root = Node("page");
    root->AddChild(Node("a"));
    std::unique_ptr<LinkNodeC> frame =
        std::make_unique<LinkNodeC>(LinkKind::kFrame, "http://h/frame", false);
    frame->AddChild(Node("deep", true));
    root->AddChild(std::move(frame));
    // AnyMarked finds the mark two levels down, under the frame, while the root's first child
    // itself stays unmarked.
    EXPECT_TRUE(root->AnyMarked());
    EXPECT_FALSE(root->GetFirstChild()->IsMarked());

    std::unique_ptr<LinkNodeC> unmarked = Node("page");
    unmarked->AddChild(Node("a"));
    EXPECT_FALSE(unmarked->AnyMarked());
}

TEST(LinkNode, MarkAllMarksEveryNodeOfTheTree) {
    std::unique_ptr<LinkNodeC> root = Node("page");
    root->AddChild(Node("a"));
    std::unique_ptr<LinkNodeC> frame = Node("frame");
    frame->AddChild(Node("deep"));
    root->AddChild(std::move(frame));
    root->MarkAll();
    EXPECT_TRUE(root->IsMarked());
    const LinkNodeC* a = root->GetFirstChild();
    EXPECT_TRUE(a->IsMarked());
    EXPECT_TRUE(a->GetNextSibling()->IsMarked());
    EXPECT_TRUE(a->GetNextSibling()->GetFirstChild()->IsMarked());
}

TEST(LinkNode, MarkingOnlyReachesFollowingSiblingsAndBelow) {
    std::unique_ptr<LinkNodeC> root = WideTree(3, 0);
    LinkNodeC* second = root->GetFirstChild()->GetNextSibling();
    // The only marked node is the first child, which comes before `second`, so AnyMarked from
    // `second` does not see it.
    EXPECT_FALSE(second->AnyMarked());
    second->MarkAll();
    EXPECT_TRUE(second->GetNextSibling()->IsMarked());
    // MarkAll from `second` reaches the sibling after it but not the parent.
    EXPECT_FALSE(root->IsMarked());
}

TEST(LinkNode, DetachNextGivesUpTheChainWithoutDestroyingIt) {
    std::unique_ptr<LinkNodeC> root = WideTree(3);
    LinkNodeC* first = root->GetFirstChild();
    // The two nodes after `first` come back still linked in order, 1 then 2.
    std::unique_ptr<LinkNodeC> rest = first->DetachNext();
    EXPECT_EQ(nullptr, first->GetNextSibling());
    ASSERT_NE(nullptr, rest);
    EXPECT_STREQ("1", rest->GetUrl().GetPath());
    EXPECT_STREQ("2", rest->GetNextSibling()->GetUrl().GetPath());
}

TEST(LinkNode, TenThousandSiblingsAreWalkedAndDestroyedWithoutDeepCalls) {
    // Only the very last sibling is marked, so AnyMarked has to walk all 10000 links before it
    // finds one.
    std::unique_ptr<LinkNodeC> root = WideTree(kSiblings, kSiblings - 1);
    bool anyMarked = false;
    bool lastMarked = false;
    bool emptyMarked = true;
    RunOnSmallStack([&] {
        anyMarked = root->AnyMarked();
        std::unique_ptr<LinkNodeC> empty = WideTree(kSiblings);
        emptyMarked = empty->AnyMarked();
        empty->MarkAll();
        // After the loop, lastMarked holds the flag of the final sibling, which shows that MarkAll
        // reached the end of the chain.
        for (const LinkNodeC* n = empty->GetFirstChild(); n != nullptr; n = n->GetNextSibling()) {
            lastMarked = n->IsMarked();
        }
        empty.reset();
        // Resetting root here, not after the thread, runs its destructor on the small stack; the
        // check below then sees null.
        root.reset();
    });
    EXPECT_TRUE(anyMarked);
    EXPECT_FALSE(emptyMarked);
    EXPECT_TRUE(lastMarked);
    EXPECT_EQ(nullptr, root);
}

}  // namespace

}  // namespace engine
