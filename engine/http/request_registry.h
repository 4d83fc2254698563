// The process-wide registry of open HTTP requests by id.
//
// The id of a request is the context value of its client handle, so the status callback finds
// its request here. Every thread that looks a request up gets a counted reference: a request
// closed meanwhile stays alive until the last one who found it lets it go, and is no longer
// found afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/mutex.h"

namespace engine {

class HttpRequestC;

class RequestRegistryC {
public:
    // Registers the request under a new id (from 1 up, never 0), which it writes into the
    // request, and gives the id.
    uint32_t Add(const std::shared_ptr<HttpRequestC>& request);
    // The request of the id; none when it is unknown or was removed.
    std::shared_ptr<HttpRequestC> Find(uint32_t id) const;
    void Remove(uint32_t id);
    // Every request registered now.
    std::vector<std::shared_ptr<HttpRequestC>> GetAll() const;

private:
    mutable platform::MutexC mutex_;
    uint32_t lastId_ FM_GUARDED_BY(mutex_) = 0;
    std::unordered_map<uint32_t, std::shared_ptr<HttpRequestC>> requests_ FM_GUARDED_BY(mutex_);
};

// The registry that every connection of the process uses.
RequestRegistryC& GetRequestRegistry();

}  // namespace engine
