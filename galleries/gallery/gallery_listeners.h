// The process-wide list of gallery listeners: every change, rename and deletion of a gallery
// folder is told to each listener, on the thread that made the change. Paths are gallery folder
// paths as the file system takes them ("/" between folders).
//
// The list is locked, but listeners are called without that lock, on a copy of the list taken
// when the notification starts: a listener may take its own locks, add or remove listeners, or
// change galleries (which notifies again) from inside a notification.
#pragma once

#include <string>

namespace galleries {

class GalleryListenerI {
public:
    virtual ~GalleryListenerI() = default;
    virtual void OnGalleryChanged(const std::string& folder) = 0;
    virtual void OnGalleryRenamed(const std::string& oldFolder, const std::string& newFolder) = 0;
    virtual void OnGalleryDeleted(const std::string& folder) = 0;
};

// Makes the list when there is none yet (adding a listener makes it too). Notifications before
// it reach nobody.
void InitGalleryListeners();
// Appends a listener (not owned); a listener added twice is told twice. A listener added while
// a notification runs is told from the next notification on.
void AddGalleryListener(GalleryListenerI* listener);
// Takes every entry of the listener out of the list, and waits until no other thread is inside
// one of its operations. A listener removes itself before it is destroyed; once this returns it
// is told nothing more. (Called from inside the listener's own notification, it does not wait
// for that one.)
void RemoveGalleryListener(GalleryListenerI* listener);

// Tell every listener, in the order they were added.
void NotifyGalleryChanged(const std::string& folder);
void NotifyGalleryRenamed(const std::string& oldFolder, const std::string& newFolder);
void NotifyGalleryDeleted(const std::string& folder);

// Splits a gallery folder path at its last "/" into the gallery location before it and the
// gallery name after it. False when the path has no "/" but at its start (a gallery directly in
// the file system's root has no location) or when either part would be empty.
bool SplitGalleryFolder(const std::string& folder, std::string* location, std::string* name);

}  // namespace galleries
