// The addresses that a crawl has seen: Add and Contains in constant time, each address kept as a
// 128-bit SipHash of its text under a key drawn for the set, so that a page of a million long
// links costs 16 bytes a link here, not a copy of every address. Two addresses are taken for one
// only when their digests are equal: by chance about once in 2^128 pairs, and not by design,
// since the key is secret. Not thread-safe.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/util/sip_hash.h"

namespace engine {

class AddressSetC {
public:
    AddressSetC();

    void Add(std::string_view address);
    // Exact: case matters.
    bool Contains(std::string_view address) const;
    void Clear();
    size_t GetCount() const { return count_; }

private:
    SipDigestT Digest(std::string_view address) const;
    // The slot that holds the digest, or the empty slot where it belongs.
    size_t Find(const SipDigestT& digest) const;
    void Grow();

    SipKeyT key_;
    // Open addressing with linear probing, a power of two in size, at most half full; an empty
    // slot is all zero (a digest that is all zero is kept as one with its last bit set).
    std::vector<SipDigestT> slots_;
    size_t count_ = 0;
};

}  // namespace engine
