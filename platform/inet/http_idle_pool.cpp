/*
 * Keeps idle kept-alive streams in one process-wide pool behind a single mutex, filed by route and
 * by server authority. Put files a stream only while some connection handle counts its authority
 * in users_, which AddUser and RemoveUser maintain. Take, CloseExpired and RemoveUser move the
 * streams they drop into a local vector declared before the lock, so the streams close only after
 * the mutex is released. Idle times use unsigned tick arithmetic, so `now - idleSince` stays right
 * across a counter wrap.
 */
#include "platform/inet/http_idle_pool.h"

#include <algorithm>

namespace platform {

std::string MakeHttpRoute(bool secure, const std::string& authority,
                          const std::string& proxyAuthority) {
    std::string route = (secure ? "https://" : "http://") + authority;
    if (!proxyAuthority.empty()) {
        route += " via " + proxyAuthority;
    }
    return route;
}

HttpIdlePoolC& HttpIdlePoolC::Get() {
    static HttpIdlePoolC pool;
    return pool;
}

void HttpIdlePoolC::SetIdleTimeout(uint32_t timeoutMs) {
    MutexLockC lock(mutex_);
    timeoutMs_ = timeoutMs;
}

std::unique_ptr<HttpStreamC> HttpIdlePoolC::Take(const std::string& route, uint32_t now) {
    std::vector<std::unique_ptr<HttpStreamC>> closing;  // closed after the lock is let go
    std::unique_ptr<HttpStreamC> taken;
    {
        MutexLockC lock(mutex_);
        // The most recently used first: it is the least likely to have been closed.
        for (auto entry = idle_.rbegin(); entry != idle_.rend() && !taken; ++entry) {
            if (entry->route != route || !entry->stream) {
                continue;
            }
            if (now - entry->idleSince < timeoutMs_ && entry->stream->IsQuiet()) {
                taken = std::move(entry->stream);
            } else {
                closing.push_back(std::move(entry->stream));
            }
        }
        // Moved-from entries have a null stream, so this removes both the taken stream and the
        // closed ones.
        std::erase_if(idle_, [](const EntryC& entry) { return !entry.stream; });
    }
    return taken;
}

void HttpIdlePoolC::Put(const std::string& route, const std::string& authority,
                        std::unique_ptr<HttpStreamC> stream, uint32_t now) {
    MutexLockC lock(mutex_);
    // A time-out of zero disables keeping. An authority with no users would have nobody left to
    // take the stream.
    if (users_.count(authority) == 0 || timeoutMs_ == 0) {
        return;  // the stream closes as it goes
    }
    idle_.push_back({route, authority, std::move(stream), now});
}

std::optional<uint32_t> HttpIdlePoolC::CloseExpired(uint32_t now) {
    std::vector<EntryC> expired;
    std::optional<uint32_t> next;
    MutexLockC lock(mutex_);
    for (EntryC& entry : idle_) {
        // For example, with the 15000 ms default, an entry idle for 4000 ms is kept and makes
        // `next` at most 11000. An empty pool returns no value.
        const uint32_t idleFor = now - entry.idleSince;
        if (idleFor >= timeoutMs_) {
            expired.push_back(std::move(entry));
        } else {
            next = std::min(next.value_or(UINT32_MAX), timeoutMs_ - idleFor);
        }
    }
    std::erase_if(idle_, [](const EntryC& entry) { return !entry.stream; });
    return next;
}

void HttpIdlePoolC::AddUser(const std::string& authority) {
    MutexLockC lock(mutex_);
    ++users_[authority];
}

void HttpIdlePoolC::RemoveUser(const std::string& authority) {
    std::vector<EntryC> closing;
    MutexLockC lock(mutex_);
    const auto user = users_.find(authority);
    // Unknown authorities are ignored. The count drops by one, and only the last handle to go
    // closes the server's streams.
    if (user == users_.end() || --user->second > 0) {
        return;
    }
    users_.erase(user);
    for (EntryC& entry : idle_) {
        if (entry.authority == authority) {
            closing.push_back(std::move(entry));
        }
    }
    std::erase_if(idle_, [](const EntryC& entry) { return !entry.stream; });
}

size_t HttpIdlePoolC::CountIdle() const {
    MutexLockC lock(mutex_);
    return idle_.size();
}

}  // namespace platform
