#include "galleries/gallery/gallery_listeners.h"

#include <algorithm>
#include <condition_variable>
#include <optional>
#include <thread>
#include <vector>

#include "platform/base/mutex.h"

namespace galleries {

namespace {

// One listener operation that runs now, and the thread it runs on.
struct RunningCallC {
    GalleryListenerI* listener;
    std::thread::id thread;
};

class ListenerListC {
public:
    void Init() {
        const platform::MutexLockC hold(mutex_);
        EnsureList();
    }

    void Add(GalleryListenerI* listener) {
        const platform::MutexLockC hold(mutex_);
        EnsureList();
        listeners_->push_back(listener);
    }

    void Remove(GalleryListenerI* listener) {
        platform::MutexLockC hold(mutex_);
        if (listeners_) {
            std::erase(*listeners_, listener);
        }
        while (IsRunningElsewhereLocked(listener)) {
            hold.Wait(callEnded_);
        }
    }

    template <typename NotifyFn>
    void NotifyAll(NotifyFn notify) {
        std::vector<GalleryListenerI*> snapshot;
        {
            const platform::MutexLockC hold(mutex_);
            if (!listeners_) {
                return;
            }
            snapshot = *listeners_;
        }
        for (GalleryListenerI* listener : snapshot) {
            if (!BeginCall(listener)) {
                continue;  // removed meanwhile
            }
            const CallEndC end{this, listener};
            notify(listener);
        }
    }

private:
    // Ends the record of a running call, also when the listener throws.
    struct CallEndC {
        ListenerListC* list;
        GalleryListenerI* listener;
        ~CallEndC() { list->EndCall(listener); }
    };

    // Whether another thread than the calling one runs an operation of the listener.
    bool IsRunningElsewhereLocked(GalleryListenerI* listener) const FM_REQUIRES(mutex_) {
        const std::thread::id self = std::this_thread::get_id();
        return std::any_of(running_.begin(), running_.end(), [&](const RunningCallC& call) {
            return call.listener == listener && call.thread != self;
        });
    }

    void EnsureList() FM_REQUIRES(mutex_) {
        if (!listeners_) {
            listeners_.emplace();
        }
    }

    // Records the call when the listener is still in the list.
    bool BeginCall(GalleryListenerI* listener) {
        const platform::MutexLockC hold(mutex_);
        if (std::find(listeners_->begin(), listeners_->end(), listener) == listeners_->end()) {
            return false;
        }
        running_.push_back({listener, std::this_thread::get_id()});
        return true;
    }

    void EndCall(GalleryListenerI* listener) {
        {
            const platform::MutexLockC hold(mutex_);
            const std::thread::id self = std::this_thread::get_id();
            const auto call = std::find_if(
                running_.begin(), running_.end(),
                [&](const RunningCallC& c) { return c.listener == listener && c.thread == self; });
            if (call != running_.end()) {
                running_.erase(call);
            }
        }
        callEnded_.notify_all();
    }

    mutable platform::MutexC mutex_;
    std::condition_variable callEnded_;
    // None until initialised.
    std::optional<std::vector<GalleryListenerI*>> listeners_ FM_GUARDED_BY(mutex_);
    std::vector<RunningCallC> running_ FM_GUARDED_BY(mutex_);
};

// Made once and kept for as long as this code is loaded: the plug-in library that carries it is
// unloaded only after its last controller has stopped the downloads that notify it.
ListenerListC& Listeners() {
    static ListenerListC list;
    return list;
}

}  // namespace

void InitGalleryListeners() {
    Listeners().Init();
}

void AddGalleryListener(GalleryListenerI* listener) {
    Listeners().Add(listener);
}

void RemoveGalleryListener(GalleryListenerI* listener) {
    Listeners().Remove(listener);
}

void NotifyGalleryChanged(const std::string& folder) {
    Listeners().NotifyAll([&](GalleryListenerI* listener) { listener->OnGalleryChanged(folder); });
}

void NotifyGalleryRenamed(const std::string& oldFolder, const std::string& newFolder) {
    Listeners().NotifyAll(
        [&](GalleryListenerI* listener) { listener->OnGalleryRenamed(oldFolder, newFolder); });
}

void NotifyGalleryDeleted(const std::string& folder) {
    Listeners().NotifyAll([&](GalleryListenerI* listener) { listener->OnGalleryDeleted(folder); });
}

bool SplitGalleryFolder(const std::string& folder, std::string* location, std::string* name) {
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == folder.size()) {
        return false;
    }
    *location = folder.substr(0, slash);
    *name = folder.substr(slash + 1);
    return true;
}

}  // namespace galleries
