// The string lists of options: texts in order, none of them empty (an empty text ends the list
// in its stored forms). A list option may also hold no list at all.
#pragma once

#include <string>
#include <vector>

namespace controller {

using OptionListC = std::vector<std::string>;

// The entries of `a`, then those of `b`.
OptionListC ConcatLists(const OptionListC& a, const OptionListC& b);

// Removes from `a` every entry whose presence in `b` (compared byte for byte) equals
// `keepMissing`: with false it keeps the entries of `a` that are in `b`, with true those that
// are not.
void FilterList(OptionListC* a, const OptionListC& b, bool keepMissing);

// The registry's multi-string block of the list: each entry and a zero byte, then one more zero
// byte (one zero byte for the empty list).
std::string ListToMultiSz(const OptionListC& list);

// The zero-ended strings of the block up to the first empty one (or the block's end).
OptionListC MultiSzToList(const std::string& block);

}  // namespace controller
