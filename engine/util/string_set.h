// An ordered set of unique strings, compared byte for byte.
#pragma once

#include <set>
#include <string>

namespace engine {

class StringSetC {
public:
    void Add(const std::string& text) { strings_.insert(text); }
    // Exact: case matters.
    bool Contains(const std::string& text) const { return strings_.count(text) != 0; }
    void Clear() { strings_.clear(); }
    const std::set<std::string>& GetStrings() const { return strings_; }

private:
    std::set<std::string> strings_;
};

}  // namespace engine
