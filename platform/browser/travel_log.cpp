/*
 * Holds a window's history as a vector of entries plus the index of the current one. Adding an
 * entry after going back drops the forward entries, and ids come from a counter that Clear does
 * not reset, so no id repeats within one log.
 */
#include "platform/browser/travel_log.h"

namespace platform {

void TravelLogC::AddEntry(const std::string& address, const std::string& title) {
    if (!entries_.empty()) {
        // With entries A, B, C and current 0, this keeps A, then D is appended as current 1. An
        // empty log skips the resize, which would otherwise create a blank entry.
        entries_.resize(current_ + 1);
    }
    entries_.push_back({nextId_++, address, title});
    current_ = entries_.size() - 1;
}

bool TravelLogC::GetRelativeEntry(int offset, TravelEntryC* entry) const {
    if (entries_.empty() || entry == nullptr) {
        return false;
    }
    // Signed and 64 bits wide, so a negative offset can go below zero without wrapping.
    const int64_t index = static_cast<int64_t>(current_) + offset;
    if (index < 0 || index >= static_cast<int64_t>(entries_.size())) {
        return false;
    }
    *entry = entries_[static_cast<size_t>(index)];
    return true;
}

bool TravelLogC::RemoveEntry(uint64_t id) {
    const size_t index = FindEntry(id);
    if (index == entries_.size() || index == current_) {
        return false;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    // An entry before the current one shifts the current index down by one.
    if (index < current_) {
        --current_;
    }
    return true;
}

bool TravelLogC::MakeCurrent(uint64_t id) {
    const size_t index = FindEntry(id);
    if (index == entries_.size()) {
        return false;
    }
    current_ = index;
    return true;
}

void TravelLogC::SetCurrentTitle(const std::string& title) {
    if (!entries_.empty()) {
        entries_[current_].title = title;
    }
}

void TravelLogC::Clear() {
    entries_.clear();
    current_ = 0;
}

size_t TravelLogC::FindEntry(uint64_t id) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id == id) {
            return i;
        }
    }
    return entries_.size();
}

}  // namespace platform
