// The URL cache entries that are committed and wait to be put in place, and the thread of the
// process that puts them there, one after the other in the order they came.
//
// A look-up of an address whose entry waits is answered from the entry that came last for its
// file: from memory when its body is held there, and from the file once it is in place when its
// body was written to a temporary file already. What waits holds at most kMaxWaitingBytes of
// bodies in memory and kMaxWaitingEntries entries; beyond either, Add waits for room. What waits
// is put in place before the process ends normally (exit, a return from main). Every member may
// be called from any thread.
//
// The process has one (Get); another, with a hook that runs before each entry is put in place,
// serves to look at the entries while they wait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/base/mutex.h"
#include "platform/inet/url_cache.h"

namespace platform {

class ThreadC;

class UrlCacheWritesC {
public:
    static constexpr size_t kMaxWaitingBytes = size_t{16} << 20;
    static constexpr size_t kMaxWaitingEntries = 1024;
    // The thread writes the entries in batches: once this many wait, or this long after the first
    // came, or at once when somebody waits for an entry to be in place (Flush, Find) or for room.
    static constexpr size_t kBatchEntries = 16;
    static constexpr std::chrono::milliseconds kBatchDelay{20};
    // Runs on the writing thread before an entry of the file `entryPath` is put in place.
    using BeforeWriteHook = std::function<void(const std::string& entryPath)>;

    // The process's writes, their thread started at the first call.
    static UrlCacheWritesC& Get();

    explicit UrlCacheWritesC(BeforeWriteHook beforeWrite = {});
    // Puts in place what waits and ends the thread.
    ~UrlCacheWritesC();
    UrlCacheWritesC(const UrlCacheWritesC&) = delete;
    UrlCacheWritesC& operator=(const UrlCacheWritesC&) = delete;

    void Add(UrlCacheKeptEntryC entry) FM_EXCLUDES(mutex_);
    void Add(UrlCacheWriterC writer) FM_EXCLUDES(mutex_);

    // What a look-up finds among the entries that wait.
    enum class Found {
        kNone,   // no entry of the file waits: the file answers
        kEntry,  // the entry of the address waits; `entry` holds it
        kOther,  // an entry of another address with the same file waits: none of this address
    };
    Found Find(const std::string& entryPath, std::string_view url, UrlCacheEntryC* entry)
        FM_EXCLUDES(mutex_);

    // Returns once every entry added before the call is in place (or could not be).
    void Flush() FM_EXCLUDES(mutex_);
    // Returns once no entry of the file `entryPath` waits, so that an entry put in place now is
    // not replaced by one that came before it.
    void Settle(const std::string& entryPath) FM_EXCLUDES(mutex_);

private:
    struct WaitingC;

    void Enqueue(std::shared_ptr<WaitingC> waiting) FM_EXCLUDES(mutex_);
    static void PutInPlace(WaitingC* waiting);
    // The thread runs in this process.
    bool HasThread() const FM_REQUIRES(mutex_);
    void Run() FM_EXCLUDES(mutex_);
    // Waits for the thread to put an entry in place, hurrying it.
    void WaitHurried(MutexLockC& lock) FM_REQUIRES(mutex_);

    const BeforeWriteHook beforeWrite_;
    MutexC mutex_;
    std::condition_variable added_;    // the thread waits for work
    std::condition_variable written_;  // callers wait for room or for their entries
    std::deque<std::shared_ptr<WaitingC>> waiting_ FM_GUARDED_BY(mutex_);  // the first is written
    // The entry that came last for each file.
    std::unordered_map<std::string, std::shared_ptr<WaitingC>> last_ FM_GUARDED_BY(mutex_);
    size_t waitingBytes_ FM_GUARDED_BY(mutex_) = 0;
    uint64_t addedCount_ FM_GUARDED_BY(mutex_) = 0;
    uint64_t doneCount_ FM_GUARDED_BY(mutex_) = 0;  // entries added and then put in place
    int hurried_ FM_GUARDED_BY(mutex_) = 0;         // callers waiting for the thread
    bool ending_ FM_GUARDED_BY(mutex_) = false;     // the thread ends once nothing waits
    std::unique_ptr<ThreadC> thread_ FM_GUARDED_BY(mutex_);
    pid_t threadProcess_ FM_GUARDED_BY(mutex_) = 0;  // the process that started the thread
};

}  // namespace platform
