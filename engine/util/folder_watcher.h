// Watching folders for file names that appear, vanish or change. A background thread waits for
// the changes; the thread that registered a folder hears of them through a timer of its own, at
// most one report interval later, while it takes messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Told when the names in a watched folder have changed. Several changes within one report
// interval give one call.
class FolderListenerI {
public:
    virtual void OnFolderChanged(const std::string& folder) = 0;

protected:
    ~FolderListenerI() = default;
};

// A set of watched folders, each with its listener. Add, Remove and the destructor are called on
// one thread, which gets the reports; listeners are called there, never while the watcher holds
// its lock, and may add and remove watches (their own included) but not destroy the watcher.
class FolderWatcherI {
public:
    virtual ~FolderWatcherI() = default;

    // Watches `folder` (not its sub-folders) for `listener`, which is not owned and must stay
    // until the watch is removed. Gives the watch's id (from 1, never reused), or 0 when the
    // watcher could not be set up. A folder that cannot be watched still gets an id but never
    // reports.
    virtual uint32_t Add(const std::string& folder, FolderListenerI* listener) = 0;

    // Stops the watch with that id; unknown ids are ignored. Its listener is not called again.
    virtual void Remove(uint32_t id) = 0;
};

constexpr uint32_t kFolderReportIntervalMs = 1000;

// A new watcher whose thread runs until the watcher is destroyed. Its report timer runs on the
// calling thread from the first Add to the Remove that leaves no watch, every `reportIntervalMs`.
std::unique_ptr<FolderWatcherI> CreateFolderWatcher(
    uint32_t reportIntervalMs = kFolderReportIntervalMs);

}  // namespace engine
