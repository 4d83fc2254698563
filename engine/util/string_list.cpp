/*
 * Implements the typed list. Parse and AssignFromArray rebuild entries_ from a text or an array,
 * and Join writes the entries back out. MatchesAny hands each entry to the address-pattern lookup
 * to search a text, and FindMalformedPattern compiles each entry to find the first fault.
 */
#include "engine/util/string_list.h"

#include <algorithm>

#include "engine/util/address_pattern.h"

namespace engine {

void StringListC::Parse(std::string_view text) {
    Clear();
    if (text.empty()) {
        return;
    }
    const char separator = text.find(',') != std::string_view::npos ? ',' : ' ';
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            Add(text.substr(start));
            return;
        }
        Add(text.substr(start, end - start));
        // For "a, b,,c" the separator is ','; after the first comma the blank is skipped so start
        // lands on b, and after b's comma the second comma is skipped too, giving a, b and c. A
        // trailing comma sets start to the text's end, so the next pass adds an empty last entry.
        start = text.find_first_not_of(", ", end + 1);
        if (start == std::string_view::npos) {
            start = text.size();
        }
    }
}

std::string StringListC::Join() const {
    std::string joined;
    for (const std::string& entry : entries_) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += entry;
    }
    return joined;
}

void StringListC::AssignFromArray(const std::vector<std::string>& list) {
    Clear();
    for (const std::string& text : list) {
        // An empty string ends the list, and the strings after it are dropped.
        if (text.empty()) {
            break;
        }
        Add(text);
    }
}

const char* StringListC::GetAt(int32_t i) const {
    if (i < 0 || i >= GetCount()) {
        return nullptr;
    }
    return entries_[static_cast<size_t>(i)].c_str();
}

bool StringListC::IsSameSet(const StringListC& other) const {
    if (GetCount() != other.GetCount()) {
        return false;
    }
    return std::all_of(entries_.begin(), entries_.end(), [&other](const std::string& entry) {
        return std::find(other.entries_.begin(), other.entries_.end(), entry) !=
               other.entries_.end();
    });
}

bool StringListC::MatchesAny(std::string_view text, bool whenEmpty) const {
    if (entries_.empty()) {
        return whenEmpty;
    }
    for (const std::string& entry : entries_) {
        const auto pattern = FindAddressPattern(entry);
        // An entry with no pattern is skipped, so it never matches.
        if (pattern == nullptr) {
            continue;
        }
        platform::RegexMatchC match;
        const platform::RegexResult result = pattern->Search(text, 0, &match);
        if (result == platform::RegexResult::kFound) {
            return true;
        }
        // A search that hit its limits is reported with its entry, and the loop goes on to the
        // next entry.
        if (result == platform::RegexResult::kLimitHit) {
            ReportAddressPatternGaveUp(entry);
        }
    }
    return false;
}

int32_t StringListC::FindMalformedPattern(std::string* fault) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (CompileAddressPattern(entries_[i], fault) == nullptr) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace engine
