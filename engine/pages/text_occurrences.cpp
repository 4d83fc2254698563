/*
 * Finds many patterns in one text with a rolling hash. Patterns are grouped by length, and for
 * each group one window of that length slides across the text. A pattern whose hash equals the
 * window's is confirmed by comparing the text directly, so a hash collision never adds a false
 * offset.
 */
#include "engine/pages/text_occurrences.h"

#include <cstdint>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

constexpr uint64_t kHashBase = 1000003;

uint64_t Hash(std::u32string_view text) {
    uint64_t hash = 0;
    for (const char32_t c : text) {
        hash = hash * kHashBase + c;
    }
    return hash;
}

}  // namespace

std::vector<std::vector<size_t>> FindOccurrences(std::u32string_view text,
                                                 const std::vector<std::u32string>& patterns) {
    std::vector<std::vector<size_t>> found(patterns.size());
    // The patterns of each length, by their hash.
    std::map<size_t, std::unordered_multimap<uint64_t, size_t>> byLength;
    for (size_t i = 0; i < patterns.size(); ++i) {
        // Empty patterns and patterns longer than the text are never entered, which keeps the
        // first window inside the text.
        if (!patterns[i].empty() && patterns[i].size() <= text.size()) {
            byLength[patterns[i].size()].emplace(Hash(patterns[i]), i);
        }
    }
    for (const auto& [length, byHash] : byLength) {
        // The weight of the character that leaves the window: base to the power length - 1.
        uint64_t leaving = 1;
        for (size_t i = 1; i < length; ++i) {
            leaving *= kHashBase;
        }
        uint64_t hash = Hash(text.substr(0, length));
        for (size_t start = 0;; ++start) {
            const auto [first, last] = byHash.equal_range(hash);
            for (auto candidate = first; candidate != last; ++candidate) {
                // Duplicate patterns share a hash entry in the multimap, and each of them receives
                // the same offsets.
                if (text.substr(start, length) == patterns[candidate->second]) {
                    found[candidate->second].push_back(start);
                }
            }
            if (start + length >= text.size()) {
                break;
            }
            // The unsigned arithmetic wraps modulo 2^64 throughout, so removing the leaving
            // character and adding the next one equals hashing the new window. For "abc" with
            // length 2: (a·B+b − a·B)·B + c = b·B + c = Hash("bc").
            hash = (hash - text[start] * leaving) * kHashBase + text[start + length];
        }
    }
    return found;
}

}  // namespace engine
