// Reading the fixture pages and the link trees made from them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/crawl/crawl_types.h"
#include "engine/pages/link_node.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace page_fixture {

inline std::string ReadPage(const std::string& name) {
    return test_support::ReadFile(std::string(FM_PAGES_DIR) + "/" + name);
}

// One node as the tests compare it.
struct NodeC {
    LinkKind kind;
    std::string address;
    bool marked = false;
    bool operator==(const NodeC&) const = default;
};

inline void PrintTo(const NodeC& node, std::ostream* out) {
    *out << "{" << static_cast<int32_t>(node.kind) << ", " << node.address
         << (node.marked ? ", marked}" : "}");
}

// The children of a node, in order.
inline std::vector<NodeC> Children(const LinkNodeC& parent) {
    std::vector<NodeC> nodes;
    for (const LinkNodeC* node = parent.GetFirstChild(); node != nullptr;
         node = node->GetNextSibling()) {
        nodes.push_back({node->GetKind(), node->GetUrl().GetText(), node->IsMarked()});
    }
    return nodes;
}

}  // namespace page_fixture

}  // namespace engine
