// A growable list of addresses: the links of one kind found on a page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/util/address.h"

namespace engine {

class UrlListC {
public:
    // An empty list with room for 1024 entries.
    UrlListC();

    // Appends a new address; a full list first doubles its room.
    void Add(std::string_view text);
    // Calls `visit` with every entry in list order.
    void ForEach(const std::function<void(const UrlC&)>& visit) const;

    int32_t GetCount() const { return static_cast<int32_t>(items_.size()); }
    int32_t GetCapacity() const { return capacity_; }

private:
    std::vector<std::unique_ptr<UrlC>> items_;
    int32_t capacity_;
};

}  // namespace engine
