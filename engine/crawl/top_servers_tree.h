// A tournament over leaves whose entries each stand for one server: every node keeps the best
// entries of up to kWidth distinct servers among the leaves below it, best first. The best entry
// on a server that is not busy is then read at the root, whatever the number of leaves and
// servers, as long as fewer than kWidth servers are busy; with more, the search goes down only
// into the nodes whose every kept server is busy.
//
// `TraitsT` gives:
//   LeafT, EntryT, ServerT and kWidth;
//   size_t Fill(LeafT, EntryT* out, size_t most): the leaf's best entries, best first, each on a
//       server of its own;
//   bool Before(EntryT a, EntryT b): a is better than b (a strict order over all entries);
//   ServerT ServerOf(EntryT);
//   EntryT FirstOpen(LeafT, OpenFn& open): the leaf's best entry that `open` takes, or none.
// A leaf's entries must not change while it is in the tree without an Update of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <typename TraitsT>
class TopServersTreeC {
public:
    using LeafT = typename TraitsT::LeafT;
    using EntryT = typename TraitsT::EntryT;
    static constexpr size_t kWidth = TraitsT::kWidth;

    // Adds a leaf and gives its slot; its entries are read at once.
    int32_t Add(LeafT leaf) {
        if (free_.empty()) {
            Grow();
        }
        const int32_t slot = free_.back();
        free_.pop_back();
        leaves_[static_cast<size_t>(slot)] = leaf;
        Update(slot);
        return slot;
    }
    void Remove(int32_t slot) {
        leaves_[static_cast<size_t>(slot)] = LeafT{};
        free_.push_back(slot);
        Update(slot);
    }
    // Reads the leaf's entries again and works out the nodes above it.
    void Update(int32_t slot) {
        size_t node = capacity_ + static_cast<size_t>(slot);
        const LeafT leaf = leaves_[static_cast<size_t>(slot)];
        nodes_[node].count =
            leaf == LeafT{}
                ? 0
                : static_cast<uint8_t>(TraitsT::Fill(leaf, nodes_[node].entries.data(), kWidth));
        ++nodesWorkedOut_;
        for (node /= 2; node >= 1; node /= 2) {
            Merge(node);
        }
    }
    // The best entry that `open` takes; none when it takes none.
    template <typename OpenFn>
    EntryT FindFirst(OpenFn open) const {
        return capacity_ == 0 ? EntryT{} : Search(1, open, EntryT{});
    }
    // How many nodes were worked out: the work of the changes.
    int64_t GetNodesWorkedOut() const { return nodesWorkedOut_; }

private:
    struct NodeS {
        std::array<EntryT, kWidth> entries{};
        uint8_t count = 0;
    };

    // Node 1 is the root, node n has the children 2n and 2n + 1, the leaves are the nodes from
    // capacity_ on.
    void Grow() {
        const size_t capacity = capacity_ == 0 ? 1 : capacity_ * 2;
        std::vector<NodeS> nodes(2 * capacity);
        for (size_t slot = 0; slot < capacity_; ++slot) {
            nodes[capacity + slot] = nodes_[capacity_ + slot];
        }
        nodes_ = std::move(nodes);
        leaves_.resize(capacity);
        for (size_t slot = capacity; slot > capacity_; --slot) {
            free_.push_back(static_cast<int32_t>(slot - 1));
        }
        capacity_ = capacity;
        for (size_t node = capacity_ - 1; node >= 1; --node) {
            Merge(node);
        }
    }

    void Merge(size_t node) {
        const NodeS& left = nodes_[2 * node];
        const NodeS& right = nodes_[2 * node + 1];
        NodeS& merged = nodes_[node];
        size_t count = 0;
        size_t l = 0;
        size_t r = 0;
        while (count < kWidth && (l < left.count || r < right.count)) {
            const bool fromLeft =
                r == right.count ||
                (l < left.count && TraitsT::Before(left.entries[l], right.entries[r]));
            const EntryT entry = fromLeft ? left.entries[l++] : right.entries[r++];
            // Each side holds a server once: only the other side's entries taken so far may
            // hold it too, and they are better.
            bool taken = false;
            for (size_t i = 0; i < count && !taken; ++i) {
                taken = TraitsT::ServerOf(merged.entries[i]) == TraitsT::ServerOf(entry);
            }
            if (!taken) {
                merged.entries[count++] = entry;
            }
        }
        merged.count = static_cast<uint8_t>(count);
        ++nodesWorkedOut_;
    }

    // The best entry below `node` that `open` takes and that is better than `best`; `best` when
    // there is none.
    template <typename OpenFn>
    EntryT Search(size_t node, OpenFn& open, EntryT best) const {
        const NodeS& kept = nodes_[node];
        for (size_t i = 0; i < kept.count; ++i) {
            const EntryT entry = kept.entries[i];
            if (best != EntryT{} && !TraitsT::Before(entry, best)) {
                // Whatever is not kept here is worse still.
                return best;
            }
            if (open(entry)) {
                return entry;
            }
        }
        if (kept.count < kWidth) {
            // Every server below is kept here, and busy.
            return best;
        }
        if (node >= capacity_) {
            const EntryT entry = TraitsT::FirstOpen(leaves_[node - capacity_], open);
            return entry != EntryT{} && (best == EntryT{} || TraitsT::Before(entry, best)) ? entry
                                                                                           : best;
        }
        best = Search(2 * node, open, best);
        return Search(2 * node + 1, open, best);
    }

    std::vector<NodeS> nodes_;
    std::vector<LeafT> leaves_;  // by slot; none for a free slot
    std::vector<int32_t> free_;  // free slots, the next to use last
    size_t capacity_ = 0;
    int64_t nodesWorkedOut_ = 0;
};

}  // namespace engine
