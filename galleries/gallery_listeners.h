// The process-wide list of gallery listeners: every change, rename and deletion of a gallery
// folder is told to each listener, on the thread that made the change. Paths are gallery folder
// paths as the file system takes them ("/" between folders).
#pragma once

#include <string>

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
// Appends a listener (not owned); a listener added twice is told twice.
void AddGalleryListener(GalleryListenerI* listener);
// Takes every entry of the listener out of the list. A listener removes itself before it is
// destroyed; once this returns it is told nothing more.
void RemoveGalleryListener(GalleryListenerI* listener);

// Tell every listener, in the order they were added. A listener must not add or remove
// listeners from inside a notification.
void NotifyGalleryChanged(const std::string& folder);
void NotifyGalleryRenamed(const std::string& oldFolder, const std::string& newFolder);
void NotifyGalleryDeleted(const std::string& folder);
