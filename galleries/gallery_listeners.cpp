/*
 * Keeps the process-wide listener list behind one mutex, which every notification holds while it
 * calls each listener. A RemoveGalleryListener that has returned has therefore waited for any
 * notification in progress to finish.
 */
#include "galleries/gallery_listeners.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::mutex listenersMutex;
// Stays null until InitGalleryListeners or the first AddGalleryListener; until then notifications
// return at once.
std::unique_ptr<std::vector<GalleryListenerI*>> listeners;  // none until initialised

template <typename NotifyFn>
void NotifyAll(NotifyFn notify) {
    const std::lock_guard<std::mutex> hold(listenersMutex);
    if (listeners == nullptr) {
        return;
    }
    for (GalleryListenerI* listener : *listeners) {
        notify(listener);
    }
}

}  // namespace

void InitGalleryListeners() {
    const std::lock_guard<std::mutex> hold(listenersMutex);
    if (listeners == nullptr) {
        listeners = std::make_unique<std::vector<GalleryListenerI*>>();
    }
}

void AddGalleryListener(GalleryListenerI* listener) {
    const std::lock_guard<std::mutex> hold(listenersMutex);
    if (listeners == nullptr) {
        listeners = std::make_unique<std::vector<GalleryListenerI*>>();
    }
    listeners->push_back(listener);
}

void RemoveGalleryListener(GalleryListenerI* listener) {
    const std::lock_guard<std::mutex> hold(listenersMutex);
    if (listeners != nullptr) {
        // std::erase takes out every copy of a listener that was added twice.
        std::erase(*listeners, listener);
    }
}

void NotifyGalleryChanged(const std::string& folder) {
    NotifyAll([&](GalleryListenerI* listener) { listener->OnGalleryChanged(folder); });
}

void NotifyGalleryRenamed(const std::string& oldFolder, const std::string& newFolder) {
    NotifyAll(
        [&](GalleryListenerI* listener) { listener->OnGalleryRenamed(oldFolder, newFolder); });
}

void NotifyGalleryDeleted(const std::string& folder) {
    NotifyAll([&](GalleryListenerI* listener) { listener->OnGalleryDeleted(folder); });
}
