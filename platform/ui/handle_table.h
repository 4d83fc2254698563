// A process-wide table of graphics objects (bitmaps, device contexts, fonts, image lists,
// menus) known by handles. A handle is a number given out once per process and never again, so
// a stale handle can never reach another object; it is not the object's address.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

template <typename Tag, typename Record>
class HandleTableC {
public:
    static HandleTableC& Get() {
        static auto* table = new HandleTableC;
        return *table;
    }

    Tag* Add(std::shared_ptr<Record> record) {
        std::lock_guard lock(mutex_);
        const uintptr_t value = ++last_;
        records_.emplace(value, std::move(record));
        return reinterpret_cast<Tag*>(value);
    }

    // None when the handle is no live object of this table.
    std::shared_ptr<Record> Find(const Tag* handle) const {
        std::lock_guard lock(mutex_);
        auto it = records_.find(reinterpret_cast<uintptr_t>(handle));
        return it == records_.end() ? nullptr : it->second;
    }

    // False when the handle is no live object; users holding the record keep it alive.
    bool Remove(const Tag* handle) {
        std::lock_guard lock(mutex_);
        return records_.erase(reinterpret_cast<uintptr_t>(handle)) == 1;
    }

private:
    mutable std::mutex mutex_;
    uintptr_t last_ = 0;
    std::unordered_map<uintptr_t, std::shared_ptr<Record>> records_;
};

}  // namespace platform
