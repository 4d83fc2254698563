/*
 * Wraps a std::set of item pointers with one cursor for ItemListI; TakeNext hands out the cursor's
 * item and steps past it.
 */
#include "engine/crawl/item_set.h"

#include "engine/crawl/download_item.h"

namespace engine {

bool ItemSetC::Add(DownloadItemC* item) {
    return items_.insert(item).second;
}

bool ItemSetC::Remove(DownloadItemC* item) {
    auto found = items_.find(item);
    if (found == items_.end()) {
        return false;
    }
    // Stepping the cursor off the node before erasing it keeps the cursor valid.
    if (next_ == found) {
        ++next_;
    }
    items_.erase(found);
    return true;
}

DownloadItemI* ItemSetC::GetFirst() {
    next_ = items_.begin();
    return TakeNext();
}

DownloadItemI* ItemSetC::GetNext() {
    return TakeNext();
}

DownloadItemI* ItemSetC::TakeNext() {
    if (next_ == items_.end()) {
        return nullptr;
    }
    return *next_++;
}

}  // namespace engine
