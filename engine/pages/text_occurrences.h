// Finding where each of many texts occurs in one longer text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// For each pattern, the start offsets of its occurrences in `text`, ascending (overlapping
// occurrences included; an empty pattern occurs nowhere). The text is read once for each
// distinct pattern length, so the cost grows with the text times the number of lengths, plus
// the occurrences, and not with the number of patterns.
std::vector<std::vector<size_t>> FindOccurrences(std::u32string_view text,
                                                 const std::vector<std::u32string>& patterns);

}  // namespace engine
