// The entries of a list box or of a combo box's list: texts with a value each, the selection
// mark and the owner's state (a check-list box's check), kept sorted or in insertion order, and
// the searches of both controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ListItemC {
    std::string text;
    intptr_t data = 0;
    bool selected = false;
    uint32_t ownerState = 0;
};

// Compares two texts without regard to ASCII case (other bytes by value): below 0, 0 or above 0.
int CompareNoCase(const std::string& a, const std::string& b);

class ItemListC {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool IsIndex(int index) const { return index >= 0 && index < Count(); }
    ListItemC& At(int index) { return items_[static_cast<size_t>(index)]; }
    const ListItemC& At(int index) const { return items_[static_cast<size_t>(index)]; }

    // Adds at the end, or with `sorted` after the last entry that is not greater (case
    // ignored); gives the new entry's index.
    int Add(std::string text, bool sorted);
    // Inserts before `index`, at the end for -1; -1 when the index is beyond the end.
    int Insert(int index, std::string text);
    bool Delete(int index);
    void Clear() { items_.clear(); }

    // The first entry after `start` (from the first when `start` is -1 or no index), going round
    // to the start, whose text begins with `prefix` (FindPrefix) or equals `text` (FindExact),
    // case ignored; -1 when none does.
    int FindPrefix(int start, const std::string& prefix) const;
    int FindExact(int start, const std::string& text) const;

private:
    template <typename Match>
    int FindFrom(int start, Match match) const;

    std::vector<ListItemC> items_;
};

}  // namespace platform
