/*
 * Maps ids to shared requests under one mutex. Add picks the id and writes it into the request,
 * Find and GetAll hand out shared references, and Remove drops the registry's reference.
 */
#include "engine/http/request_registry.h"

#include "engine/http/http_request.h"

namespace engine {

uint32_t RequestRegistryC::Add(const std::shared_ptr<HttpRequestC>& request) {
    platform::MutexLockC lock(mutex_);
    // Skips 0 and any id still in use, so once lastId_ wraps past UINT32_MAX, the next free id
    // from 1 up is taken.
    do {
        ++lastId_;
    } while (lastId_ == 0 || requests_.count(lastId_) != 0);
    request->SetId(lastId_);
    requests_[lastId_] = request;
    return lastId_;
}

std::shared_ptr<HttpRequestC> RequestRegistryC::Find(uint32_t id) const {
    platform::MutexLockC lock(mutex_);
    const auto found = requests_.find(id);
    return found == requests_.end() ? nullptr : found->second;
}

void RequestRegistryC::Remove(uint32_t id) {
    platform::MutexLockC lock(mutex_);
    requests_.erase(id);
}

std::vector<std::shared_ptr<HttpRequestC>> RequestRegistryC::GetAll() const {
    platform::MutexLockC lock(mutex_);
    std::vector<std::shared_ptr<HttpRequestC>> all;
    all.reserve(requests_.size());
    for (const auto& [id, request] : requests_) {
        all.push_back(request);
    }
    return all;
}

RequestRegistryC& GetRequestRegistry() {
    // A function-local static, created on the first call and shared by every caller.
    static RequestRegistryC registry;
    return registry;
}

}  // namespace engine
