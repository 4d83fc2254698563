/*
 * Keeps entries in a vector in display order. Add finds a sorted entry's place by binary search,
 * and Insert places an entry by index. Both searches walk the whole list once, in a circle that
 * starts after `start`. Sorting and searching share one comparison that folds only ASCII letters,
 * so they agree on case.
 */
#include "platform/ui/item_list.h"

#include <algorithm>

namespace platform {

namespace {

// Only 'A' to 'Z' fold; bytes of 0x80 and up keep their value, so letters outside ASCII compare
// with case.
unsigned char FoldCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

// When one text is a prefix of the other, the shorter sorts first: "ab" against "abc" gives -1.
int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char ca = FoldCase(a[i]);
        const unsigned char cb = FoldCase(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

int ItemListC::Add(std::string text, bool sorted) {
    auto place = items_.end();
    if (sorted) {
        // upper_bound stops after every entry that compares equal, so a duplicate goes after the
        // ones already there. Adding "b" to "a", "B", "c" places it at index 2. The place is only
        // right while the entries are already in order.
        place = std::upper_bound(items_.begin(), items_.end(), text,
                                 [](const std::string& value, const ListItemC& item) {
                                     return CompareNoCase(value, item.text) < 0;
                                 });
    }
    ListItemC item;
    item.text = std::move(text);
    const auto inserted = items_.insert(place, std::move(item));
    return static_cast<int>(inserted - items_.begin());
}

int ItemListC::Insert(int index, std::string text) {
    // -1 appends. Count() itself is a valid end position, while other negatives and positions past
    // it fail.
    if (index == -1) {
        index = Count();
    }
    if (index < 0 || index > Count()) {
        return -1;
    }
    ListItemC item;
    item.text = std::move(text);
    items_.insert(items_.begin() + index, std::move(item));
    return index;
}

bool ItemListC::Delete(int index) {
    if (!IsIndex(index)) {
        return false;
    }
    items_.erase(items_.begin() + index);
    return true;
}

template <typename Match>
int ItemListC::FindFrom(int start, Match match) const {
    const int count = Count();
    // Any start outside the list, not only -1, begins at entry 0. With 3 entries and start 2,
    // first is 3, so indexes 0, 1 and 2 are checked, the start itself last. An empty list never
    // enters the loop, so the modulo never divides by zero.
    const int first = IsIndex(start) ? start + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (match(items_[static_cast<size_t>(index)].text)) {
            return index;
        }
    }
    return -1;
}

int ItemListC::FindPrefix(int start, const std::string& prefix) const {
    return FindFrom(start, [&prefix](const std::string& text) {
        // The length check keeps substr inside the text; an empty prefix matches the first entry
        // visited.
        return text.size() >= prefix.size() &&
               CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
    });
}

int ItemListC::FindExact(int start, const std::string& text) const {
    return FindFrom(start,
                    [&text](const std::string& item) { return CompareNoCase(item, text) == 0; });
}

}  // namespace platform
