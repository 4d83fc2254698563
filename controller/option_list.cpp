/*
 * Helpers for option string lists: joining two lists, filtering one list by whether its entries
 * appear in another, and converting between a list and the registry's multi-string block, where
 * each entry ends in a zero byte and an empty entry ends the block.
 */
#include "controller/option_list.h"

#include <algorithm>

namespace controller {

OptionListC ConcatLists(const OptionListC& a, const OptionListC& b) {
    OptionListC both = a;
    both.insert(both.end(), b.begin(), b.end());
    return both;
}

void FilterList(OptionListC* a, const OptionListC& b, bool keepMissing) {
    std::erase_if(*a, [&](const std::string& entry) {
        const bool found = std::find(b.begin(), b.end(), entry) != b.end();
        // An entry is erased when its presence in b equals keepMissing. With keepMissing false, an
        // entry that is not found in b is erased.
        return found == keepMissing;
    });
}

std::string ListToMultiSz(const OptionListC& list) {
    std::string block;
    for (const std::string& entry : list) {
        block += entry;
        block.push_back('\0');
    }
    block.push_back('\0');
    return block;
}

OptionListC MultiSzToList(const std::string& block) {
    OptionListC list;
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find('\0', start);
        if (end == std::string::npos) {
            end = block.size();  // a block without its ending zero ends here
        }
        // An empty string ends the list, whether it comes from two zeros in a row or from the
        // block's final zero. For example, "a\0b\0\0" gives {"a","b"}: the loop stops at position
        // 4, where end equals start.
        if (end == start) {
            break;
        }
        list.push_back(block.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

}  // namespace controller
