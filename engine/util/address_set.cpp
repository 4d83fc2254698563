/*
 * Keeps a set of addresses as keyed 128-bit SipHash digests in an open-addressing table with
 * linear probing. The addresses themselves are not stored, so two addresses with one digest count
 * as one. An all-zero digest marks an empty slot, and the key is drawn at random once per set;
 * Clear keeps it.
 */
#include "engine/util/address_set.h"

#include <random>
#include <utility>

namespace engine {

namespace {

constexpr size_t kFirstSlots = 64;

bool IsEmpty(const SipDigestT& slot) {
    return slot[0] == 0 && slot[1] == 0;
}

}  // namespace

AddressSetC::AddressSetC() : slots_(kFirstSlots) {
    std::random_device random;
    for (uint64_t& half : key_) {
        half = (uint64_t{random()} << 32) ^ random();
    }
}

SipDigestT AddressSetC::Digest(std::string_view address) const {
    SipDigestT digest = SipHash128(key_, address);
    if (IsEmpty(digest)) {
        // A digest that came out all zero would read as an empty slot, so it is made nonzero.
        digest[1] = 1;
    }
    return digest;
}

size_t AddressSetC::Find(const SipDigestT& digest) const {
    // The mask needs a power-of-two size: the table starts at 64 and only doubles. The probe
    // always ends because the table is never more than half full.
    const size_t mask = slots_.size() - 1;
    for (size_t at = static_cast<size_t>(digest[0]) & mask;; at = (at + 1) & mask) {
        if (IsEmpty(slots_[at]) || slots_[at] == digest) {
            return at;
        }
    }
}

void AddressSetC::Add(std::string_view address) {
    const SipDigestT digest = Digest(address);
    SipDigestT& slot = slots_[Find(digest)];
    if (!IsEmpty(slot)) {
        return;
    }
    slot = digest;
    // For example, the 33rd address in 64 slots makes 66 > 64, so the table grows to 128 slots.
    if (++count_ * 2 > slots_.size()) {
        Grow();
    }
}

bool AddressSetC::Contains(std::string_view address) const {
    return !IsEmpty(slots_[Find(Digest(address))]);
}

void AddressSetC::Clear() {
    std::vector<SipDigestT>(kFirstSlots).swap(slots_);
    count_ = 0;
}

void AddressSetC::Grow() {
    std::vector<SipDigestT> old(slots_.size() * 2);
    old.swap(slots_);
    for (const SipDigestT& digest : old) {
        if (!IsEmpty(digest)) {
            // Digests are placed again by their own first half, so every lookup finds them under
            // the new mask.
            slots_[Find(digest)] = digest;
        }
    }
}

}  // namespace engine
