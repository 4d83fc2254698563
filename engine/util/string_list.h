// The ordered list of strings that the user types wherever a list is asked for: address
// patterns, keywords and the list fields of the options. Duplicates and empty entries are kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StringListC {
public:
    void Clear() { entries_.clear(); }
    void Add(std::string_view text) { entries_.emplace_back(text); }
    void Append(std::string_view text) { Add(text); }

    // Replaces the entries with the pieces of the text. The separator is "," when the text
    // holds one, else " "; after a separator every following blank and comma is skipped. A
    // separator at the start or the end gives an empty entry there; runs of separators in the
    // middle give none.
    void Parse(std::string_view text);
    // The entries in order, ", " written before each whenever the text so far is not empty.
    std::string Join() const;
    // Replaces the entries with those of the list before its first empty one.
    void AssignFromArray(const std::vector<std::string>& list);

    int32_t GetCount() const { return static_cast<int32_t>(entries_.size()); }
    // Entry i, valid until the list changes; null when i is out of range.
    const char* GetAt(int32_t i) const;
    // Same count, and every entry (case matters) is found among the other list's entries.
    bool IsSameSet(const StringListC& other) const;

    // `whenEmpty` for an empty list; otherwise whether some entry, taken as a case-insensitive
    // address pattern, is found anywhere in the text. A malformed pattern (logged once) and a
    // search that gives up at its limits count as not found.
    bool MatchesAny(std::string_view text, bool whenEmpty) const;
    // The index of the first entry that is not a well-formed pattern, and the library's
    // description of the fault; -1 when all are well-formed. For checking lists when they are
    // typed or read.
    int32_t FindMalformedPattern(std::string* fault) const;

private:
    std::vector<std::string> entries_;
};

}  // namespace engine
