/*
 * Stores untyped pointers in insertion order for the typed command and control lists. Copying
 * duplicates only the pointers, and nothing here frees what they point to.
 */
#include "host/pointer_set.h"

#include <cstddef>

namespace host {

PointerSetC::PointerSetC() = default;

PointerSetC::PointerSetC(const PointerSetC& other) = default;

PointerSetC& PointerSetC::operator=(const PointerSetC& other) = default;

PointerSetC::~PointerSetC() = default;

void PointerSetC::Clear() {
    pointers_.clear();
}

int PointerSetC::GetSize() const {
    return static_cast<int>(pointers_.size());
}

// Duplicates are kept, so a pointer added twice counts twice.
void PointerSetC::Add(void* pointer) {
    pointers_.push_back(pointer);
}

void* PointerSetC::At(int index) const {
    return pointers_[static_cast<std::size_t>(index)];
}

}  // namespace host
