// The Download To Gallery dialog: asks for the gallery a download goes into.
#pragma once

#include <string>

#include "platform/base/window_handle.h"

class GalleryStoreI;

// Shows the dialog over the store's galleries, owned by `parent`. True with the chosen name when
// the user confirms it.
bool AskDownloadToGallery(platform::WindowHandle parent, GalleryStoreI* store, std::string* name);
