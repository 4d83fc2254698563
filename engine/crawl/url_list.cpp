/*
 * Stores each added address as its own heap object, in the order added, and keeps a capacity
 * figure that doubles whenever the list is full.
 */
#include "engine/crawl/url_list.h"

namespace engine {

namespace {

constexpr int32_t kInitialCapacity = 1024;

}  // namespace

UrlListC::UrlListC() : capacity_(kInitialCapacity) {
    items_.reserve(capacity_);
}

void UrlListC::Add(std::string_view text) {
    // For example, the 1025th Add raises capacity_ from 1024 to 2048.
    if (GetCount() == capacity_) {
        capacity_ *= 2;
        items_.reserve(capacity_);
    }
    items_.push_back(std::make_unique<UrlC>(text));
}

void UrlListC::ForEach(const std::function<void(const UrlC&)>& visit) const {
    for (const std::unique_ptr<UrlC>& item : items_) {
        visit(*item);
    }
}

}  // namespace engine
